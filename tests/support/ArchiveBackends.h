#pragma once
// Fresh, empty archives on both back ends for data-driven tests: an SQLite file in a
// temporary folder, or a new database on the test's own PostgreSQL server.
#include "PgCluster.h"

#include "data/ArchiveLocation.h"

#include <QTemporaryDir>
#include <QTest>

class ArchiveBackends {
public:
    // The back ends rows are made for: both, or the one SEATWATCH_TEST_BACKEND names (a long
    // test program is run as one CTest test per back end, so that a parallel pass does not wait
    // for it alone).
    // Any other value counts as unset: a misspelt one must not leave the server unstarted and
    // its rows skipped.
    static QStringList names()
    {
        const QStringList both{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
        const QString only = qEnvironmentVariable("SEATWATCH_TEST_BACKEND");
        return both.contains(only) ? QStringList{only} : both;
    }

    // Adds a "backend" column with one row per back end.
    static void addRows()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &backend : names())
            QTest::newRow(qPrintable(backend)) << backend;
    }

    PgCluster &cluster() { return m_cluster; }
    // Starts the server once per test program; a failure fails in CI (see PgCluster::required).
    bool startCluster()
    {
        if (!names().contains(QLatin1String("postgresql")))
            return true; // no row needs it
        m_serverUp = m_cluster.start(&m_serverError);
        return m_serverUp || !PgCluster::required();
    }
    bool serverUp() const { return m_serverUp; }
    QString serverError() const { return QStringLiteral("PostgreSQL test server: ") + m_serverError; }
    QString folder() const { return m_dir.path(); }

    // A location no one has used yet.
    bool fresh(const QString &backend, seatwatch::ArchiveLocation &location, QString *error)
    {
        const QString name = QStringLiteral("archive%1").arg(++m_count);
        if (backend == QLatin1String("sqlite")) {
            location = {};
            location.kind = seatwatch::ArchiveLocation::Kind::Sqlite;
            location.sqlitePath = m_dir.filePath(name + QStringLiteral(".sqlite"));
            return true;
        }
        if (!m_cluster.createDatabase(name, error))
            return false;
        location = m_cluster.location(name);
        return true;
    }

private:
    QTemporaryDir m_dir;
    PgCluster m_cluster;
    bool m_serverUp = false;
    QString m_serverError;
    int m_count = 0;
};

// In a test function with a "backend" column: skips PostgreSQL rows when the server is down
// (only possible outside CI, where initTestCase has already failed otherwise).
#define SKIP_WITHOUT_SERVER(backends)                                                              \
    do {                                                                                           \
        QFETCH(QString, backend);                                                                  \
        if (backend == QLatin1String("postgresql") && !(backends).serverUp())                      \
            QSKIP(qPrintable((backends).serverError()));                                           \
    } while (false)
