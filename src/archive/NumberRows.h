#pragma once
// Rows of whole numbers (or NULL), and texts in the columns asked for, from one statement,
// handed to the caller one at a time: on
// SQLite through its own calls on the driver's connection, since Qt's driver makes a QVariant of
// every value, which is most of the time a scan of many thousand rows takes; on PostgreSQL
// through Qt. The values bound are texts. A failure is false plus a reason naming the purpose;
// the rows handed out before it stay handed out.
#include "archive/ArchiveSql.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string_view>

namespace seatwatch {

class NumberRow {
public:
    static constexpr int MaxColumns = 16;

    qint64 at(int column) const { return m_values[column]; }
    bool isNull(int column) const { return m_nulls[column]; }
    std::optional<qint64> known(int column) const
    {
        return m_nulls[column] ? std::nullopt : std::optional<qint64>(m_values[column]);
    }
    // A text column's UTF-8 bytes, valid until the next row; empty when NULL.
    std::string_view text(int column) const { return m_texts[column]; }

private:
    friend class NumberRowReader;
    qint64 m_values[MaxColumns] = {};
    bool m_nulls[MaxColumns] = {};
    std::string_view m_texts[MaxColumns];
    QByteArray m_textStore[MaxColumns]; // PostgreSQL's texts, as Qt gives them
};

// textColumns: bit i set for a text column i.
bool forEachNumberRow(QSqlDatabase &db, ArchiveDialect dialect, const QString &sql, const QStringList &values,
                      const QString &purpose, const std::function<void(const NumberRow &)> &each, QString *error,
                      quint32 textColumns = 0);

} // namespace seatwatch
