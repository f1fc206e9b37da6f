#pragma once
// Rows of whole numbers (or NULL) from one statement, handed to the caller one at a time: on
// SQLite through its own calls on the driver's connection, since Qt's driver makes a QVariant of
// every value, which is most of the time a scan of many thousand rows takes; on PostgreSQL
// through Qt. The values bound are texts. A failure is false plus a reason naming the purpose;
// the rows handed out before it stay handed out.
#include "archive/ArchiveSql.h"

#include <functional>
#include <optional>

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

private:
    friend bool forEachNumberRow(QSqlDatabase &, ArchiveDialect, const QString &, const QStringList &, const QString &,
                                 const std::function<void(const NumberRow &)> &, QString *);
    qint64 m_values[MaxColumns] = {};
    bool m_nulls[MaxColumns] = {};
};

bool forEachNumberRow(QSqlDatabase &db, ArchiveDialect dialect, const QString &sql, const QStringList &values,
                      const QString &purpose, const std::function<void(const NumberRow &)> &each, QString *error);

} // namespace seatwatch
