// The archive opened for reading (the explorer's way) on both back ends: it reads, refuses
// every write, creates and migrates nothing, and a PostgreSQL statement past its timeout is
// cancelled by the server with the server's reason.
#include "ArchiveBackends.h"
#include "KnownArchive.h"

#include "archive/ArchiveSchema.h"
#include "archive/SampleArchive.h"

#include <QTest>

using namespace seatwatch;

// Test functions with a _data twin run once for each back end row that ArchiveBackends::addRows()
// adds; the others name their back end themselves.
class TestArchiveReader : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    // A fresh archive of the row's back end at the given schema version, holding the known
    // samples when it is the current one.
    bool written(ArchiveLocation &location, int version = ArchiveSchemaVersion)
    {
        // QFETCH reads the current row's backend column, so written() works only inside a test
        // function whose _data adds that column, as addRows() does.
        QFETCH(QString, backend);
        QString error;
        SampleArchive writer;
        // Each step runs only if the one before it succeeded. The writer opens at the requested
        // version, and samples are stored only at the current version, so versions 0 and 1 are
        // left without samples.
        const bool ok = m_backends.fresh(backend, location, &error) && writer.open(location, &error, version)
            && (version < ArchiveSchemaVersion || writer.storeBatch(knownSamples(), &error));
        if (!ok)
            qWarning() << error;
        return ok;
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void readsAndRefusesWrites_data() { ArchiveBackends::addRows(); }
    void readsAndRefusesWrites()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        ArchiveLocation location;
        QVERIFY(written(location));
        SampleArchive reader;
        QString error;
        // A reader needs an archive that already has the current schema, which written() supplies.
        QVERIFY2(reader.openForReading(location, 10000, &error), qPrintable(error));
        QStringList hosts;
        QVERIFY2(reader.hosts(hosts, &error), qPrintable(error));
        QCOMPARE(hosts, (QStringList{"alpha", "beta"}));
        QVector<UsagePoint> points;
        // These are alpha's samples from 2026-03-02 up to 2026-03-03, one point each, in the known
        // samples.
        QVERIFY2(reader.series("alpha", QDate(2026, 3, 2), QDate(2026, 3, 3), Granularity::EachSample, points, &error),
                 qPrintable(error));
        QCOMPARE(points.size(), 6);

        // The refusal comes from the database itself. The check accepts either spelling,
        // "read-only" or "readonly", so it holds for both back ends' wording.
        QVERIFY(!reader.store(archiveSample("alpha", "2026-03-04 09:00:00", 12, 1, 11, "ann"), &error));
        QVERIFY2(error.contains("read-only", Qt::CaseInsensitive) || error.contains("readonly", Qt::CaseInsensitive),
                 qPrintable(error));
        // The count still equals the known samples, so the refused store left no row behind.
        qint64 count = 0;
        QVERIFY(reader.sampleCount(count, &error));
        QCOMPARE(count, knownSamples().size());
    }

    // Migrating is the collector's job: a reader meets an older or empty archive with a reason
    // and leaves it as it was.
    void migratesNothing_data() { ArchiveBackends::addRows(); }
    void migratesNothing()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        // Version 0 is an archive with nothing applied; version 1 is an archive at an older
        // schema.
        for (int version : {0, 1}) {
            ArchiveLocation location;
            QVERIFY(written(location, version));
            SampleArchive reader;
            QString error;
            QVERIFY(!reader.openForReading(location, 0, &error));
            QVERIFY2(error.contains(version == 0 ? QStringLiteral("holds no samples yet")
                                                 : QStringLiteral("has schema version 1 and this program reads version %1")
                                                       .arg(ArchiveSchemaVersion)),
                     qPrintable(error));
            QVERIFY(!reader.isOpen());
            // A second, writer-style open reads the stored version to show that the reader changed
            // nothing.
            SampleArchive check;
            QVERIFY2(check.open(location, &error, 0), qPrintable(error)); // 0: applies nothing
            int found = -1;
            QVERIFY(readSchemaVersion(check.database(), found, &error));
            QCOMPARE(found, version);
        }
    }

    // This test uses SQLite only and needs no server.
    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = dir.filePath("absent/archive.sqlite");
        SampleArchive reader;
        QString error;
        QVERIFY(!reader.openForReading(location, 0, &error));
        QVERIFY2(error.startsWith("cannot open the archive " + location.sqlitePath), qPrintable(error));
        // Beyond the file itself, its missing parent folder is not created either.
        QVERIFY(!QFile::exists(dir.filePath("absent")));
    }

    void slowStatementIsCancelled()
    {
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh("postgresql", location, &error), qPrintable(error));
        {
            SampleArchive writer;
            QVERIFY2(writer.open(location, &error), qPrintable(error));
        }
        SampleArchive reader;
        // The 300 ms statement limit is far below the 30 s sleep on the next line.
        QVERIFY2(reader.openForReading(location, 300, &error), qPrintable(error));
        QVERIFY(!runSql(reader.database(), "SELECT pg_sleep(30)", "sleeping", &error));
        // The cancellation is done by the server, and the error carries the server's own wording.
        QVERIFY2(error.contains("statement timeout"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestArchiveReader)
#include "tst_archivereader.moc"
