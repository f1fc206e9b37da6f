#pragma once
// SQLite files for the database tests, made and read through a connection of the test's own.
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace dbtest {

inline const QStringList builtInRow{"01-02-2002", "12:01", "x", "1", "2", "2", "dvuser"};
inline const char plainTable[] = "CREATE TABLE tLicCurData(TDate TEXT, TTime TEXT, LicHost TEXT, MaxLicense TEXT,"
                                 " CurrentUsers TEXT, AvailableLicense TEXT, ActiveUsers TEXT)";

// Runs statements on the SQLite file at path through a connection of the test's own.
inline bool runOn(const QString &path, const QStringList &statements, QList<QStringList> *rows = nullptr)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-setup");
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (!ok || !q.exec(sql)) {
                qWarning() << sql << q.lastError().text();
                ok = false;
                break;
            }
            while (rows && q.next()) {
                QStringList row;
                for (int i = 0; i < 7; ++i)
                    row << q.value(i).toString();
                rows->append(row);
            }
        }
    }
    QSqlDatabase::removeDatabase("test-setup");
    return ok;
}

inline QList<QStringList> usageRows(const QString &path)
{
    QList<QStringList> rows;
    runOn(path,
          {"SELECT TDate,TTime,LicHost,MaxLicense,CurrentUsers,AvailableLicense,ActiveUsers FROM tLicCurData"},
          &rows);
    return rows;
}

} // namespace dbtest
