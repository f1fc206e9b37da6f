#pragma once
// The chart's data grid: rows (categories) by columns (series), their labels and cell values,
// and the current cell that the next value goes into. Operations that get an index or a text
// they cannot use return false and leave the grid as it was.
#include <QString>
#include <QVector>

namespace seatwatch {

class ChartGrid {
public:
    // Keeps the labels and values of the rows and columns that remain; new ones get the
    // default labels "R<n>" / "C<n>" and the value 0. Counts below 1 are refused.
    bool resize(int rowLabelLevels, int columnLabelLevels, int rows, int columns);

    bool setColumnLabel(int column, int level, const QString &text);
    bool setRowLabel(int row, int level, const QString &text);
    bool setCurrentRow(int row);
    bool setCurrentColumn(int column);
    // Decimal text with an optional sign and fraction ("87", "-3", "2.5"); anything else is refused.
    bool setData(const QString &decimalText);

    int rowCount() const { return m_rowLabels.size(); }
    int columnCount() const { return m_columnCount; }
    int rowLabelLevels() const { return m_rowLabelLevels; }
    int columnLabelLevels() const { return m_columnLabelLevels; }
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    // 1-based; an index outside the grid gives an empty label or 0.
    QString columnLabel(int column, int level = 1) const;
    QString rowLabel(int row, int level = 1) const;
    double value(int row, int column) const;

private:
    int m_rowLabelLevels = 1;
    int m_columnLabelLevels = 1;
    QVector<QVector<QString>> m_rowLabels; // [row][level]
    QVector<QString> m_columnLabels; // [(column - 1) * columnLabelLevels + level - 1]
    QVector<double> m_values;        // [(column - 1) * rows + row - 1]
    int m_columnCount = 0;
    int m_currentRow = 1;
    int m_currentColumn = 1;
};

} // namespace seatwatch
