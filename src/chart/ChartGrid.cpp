#include "chart/ChartGrid.h"


namespace seatwatch {

namespace {
bool inRange(int index, int count) { return index >= 1 && index <= count; }

// "C12": made in one allocation, since a long file adds a column (and this label) per sample.
QString defaultLabel(char16_t prefix, int number)
{
    char16_t text[12];
    int i = 12;
    unsigned v = unsigned(number); // numbers count from 1
    do {
        text[--i] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    text[--i] = prefix;
    return QString(reinterpret_cast<const QChar *>(text + i), 12 - i);
}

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

bool ChartGrid::resize(int rowLabelLevels, int columnLabelLevels, int rows, int columns)
{
    if (rowLabelLevels < 1 || columnLabelLevels < 1 || rows < 1 || columns < 1)
        return false;

    // Per-column work only when the row shape changes: the usage chart grows by one column at a
    // time, a sample at a time, and touching every column each time would make that quadratic.
    const int oldRows = m_rowLabels.size();
    const bool rowShapeChanged = rows != oldRows || columnLabelLevels != m_columnLabelLevels;
    m_rowLabelLevels = rowLabelLevels;
    m_columnLabelLevels = columnLabelLevels;

    m_rowLabels.resize(rows);
    for (int r = 0; r < rows; ++r) {
        m_rowLabels[r].resize(rowLabelLevels);
        if (r >= oldRows)
            m_rowLabels[r][0] = defaultLabel(u'R', r + 1);
    }

    // Column after column in two flat arrays: a new column is an append, not an allocation.
    const int oldColumns = m_columnCount;
    const int oldLevels = m_columnLabels.size() / qMax(1, oldColumns);
    const int kept = qMin(oldColumns, columns);
    if (rowShapeChanged && oldColumns > 0) {
        QVector<QString> labels(qsizetype(kept) * columnLabelLevels);
        QVector<double> values(qsizetype(kept) * rows); // new rows start at 0
        for (int c = 0; c < kept; ++c) {
            for (int l = 0; l < qMin(oldLevels, columnLabelLevels); ++l)
                labels[c * columnLabelLevels + l] = m_columnLabels[c * oldLevels + l];
            for (int r = 0; r < qMin(oldRows, rows); ++r)
                values[c * rows + r] = m_values[c * oldRows + r];
        }
        m_columnLabels = labels;
        m_values = values;
    }
    m_columnLabels.resize(qsizetype(columns) * columnLabelLevels);
    m_values.resize(qsizetype(columns) * rows);
    m_columnCount = columns;
    for (int c = oldColumns; c < columns; ++c) {
        for (int l = 0; l < columnLabelLevels; ++l)
            m_columnLabels[c * columnLabelLevels + l] = l == 0 ? defaultLabel(u'C', c + 1) : QString();
        for (int r = 0; r < rows; ++r)
            m_values[c * rows + r] = 0.0;
    }

    m_currentRow = qMin(m_currentRow, rows);
    m_currentColumn = qMin(m_currentColumn, columns);
    return true;
}

bool ChartGrid::setColumnLabel(int column, int level, const QString &text)
{
    if (!inRange(column, columnCount()) || !inRange(level, m_columnLabelLevels))
        return false;
    m_columnLabels[(column - 1) * m_columnLabelLevels + level - 1] = text;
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
    m_values[(m_currentColumn - 1) * rowCount() + m_currentRow - 1] = v;
    return true;
}

QString ChartGrid::columnLabel(int column, int level) const
{
    if (!inRange(column, columnCount()) || !inRange(level, m_columnLabelLevels))
        return {};
    return m_columnLabels[(column - 1) * m_columnLabelLevels + level - 1];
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
    return m_values[(column - 1) * rowCount() + row - 1];
}

} // namespace seatwatch
