#include "chart/ChartGrid.h"


namespace seatwatch {

namespace {
bool inRange(int index, int count) { return index >= 1 && index <= count; }

// Plain whole numbers ("17", "-3"), which is all the usage chart sends, read without the general
// number parser: that one costs more than the rest of a sample's drawing. Anything else is left
// to it.
bool readWholeNumber(const QString &text, double &value)
{
    const qsizetype n = text.size();
    qsizetype i = (n > 0 && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) ? 1 : 0;
    if (i == n || n - i > 9)
        return false;
    int v = 0;
    for (; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        v = v * 10 + (ch - u'0');
    }
    value = text[0] == QLatin1Char('-') ? -double(v) : double(v);
    return true;
}
} // namespace

ChartGrid::Column ChartGrid::newColumn(int number) const
{
    Column c;
    c.labels.fill(QString(), m_columnLabelLevels);
    c.labels[0] = QLatin1Char('C') + QString::number(number);
    c.values.fill(0.0, rowCount());
    return c;
}

bool ChartGrid::resize(int rowLabelLevels, int columnLabelLevels, int rows, int columns)
{
    if (rowLabelLevels < 1 || columnLabelLevels < 1 || rows < 1 || columns < 1)
        return false;

    // Per-column work only when the row shape changes: the usage chart grows by one column at a
    // time up to 501, and touching every column each time would make that quadratic.
    const bool rowShapeChanged = rows != rowCount() || columnLabelLevels != m_columnLabelLevels;
    m_rowLabelLevels = rowLabelLevels;
    m_columnLabelLevels = columnLabelLevels;

    const int oldRows = m_rowLabels.size();
    m_rowLabels.resize(rows);
    for (int r = 0; r < rows; ++r) {
        m_rowLabels[r].resize(rowLabelLevels);
        if (r >= oldRows)
            m_rowLabels[r][0] = QLatin1Char('R') + QString::number(r + 1);
    }

    const int oldColumns = m_columns.size();
    m_columns.resize(columns);
    if (rowShapeChanged) {
        for (int c = 0; c < qMin(oldColumns, columns); ++c) {
            m_columns[c].labels.resize(columnLabelLevels);
            m_columns[c].values.resize(rows); // new rows start at 0
        }
    }
    for (int c = oldColumns; c < columns; ++c)
        m_columns[c] = newColumn(c + 1);

    m_currentRow = qMin(m_currentRow, rows);
    m_currentColumn = qMin(m_currentColumn, columns);
    return true;
}

bool ChartGrid::setColumnLabel(int column, int level, const QString &text)
{
    if (!inRange(column, columnCount()) || !inRange(level, m_columnLabelLevels))
        return false;
    m_columns[column - 1].labels[level - 1] = text;
    return true;
}

bool ChartGrid::setRowLabel(int row, int level, const QString &text)
{
    if (!inRange(row, rowCount()) || !inRange(level, m_rowLabelLevels))
        return false;
    m_rowLabels[row - 1][level - 1] = text;
    return true;
}

bool ChartGrid::setCurrentRow(int row)
{
    if (!inRange(row, rowCount()))
        return false;
    m_currentRow = row;
    return true;
}

bool ChartGrid::setCurrentColumn(int column)
{
    if (!inRange(column, columnCount()))
        return false;
    m_currentColumn = column;
    return true;
}

bool ChartGrid::setData(const QString &decimalText)
{
    if (!inRange(m_currentRow, rowCount()) || !inRange(m_currentColumn, columnCount()))
        return false;
    // QString reads in the C locale whatever the user's settings, skips surrounding blanks and
    // refuses group separators, so "1,000" is neither a thousand nor one.
    double v = 0.0;
    if (!readWholeNumber(decimalText, v)) {
        bool ok = false;
        v = decimalText.toDouble(&ok);
        if (!ok || !qIsFinite(v))
            return false;
    }
    m_columns[m_currentColumn - 1].values[m_currentRow - 1] = v;
    return true;
}

QString ChartGrid::columnLabel(int column, int level) const
{
    if (!inRange(column, columnCount()) || !inRange(level, m_columnLabelLevels))
        return {};
    return m_columns[column - 1].labels[level - 1];
}

QString ChartGrid::rowLabel(int row, int level) const
{
    if (!inRange(row, rowCount()) || !inRange(level, m_rowLabelLevels))
        return {};
    return m_rowLabels[row - 1][level - 1];
}

double ChartGrid::value(int row, int column) const
{
    if (!inRange(row, rowCount()) || !inRange(column, columnCount()))
        return 0.0;
    return m_columns[column - 1].values[row - 1];
}

} // namespace seatwatch
