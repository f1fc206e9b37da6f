// The archive on both back ends: round trips, replacement of a host's minute, the catch-up
// question, migrations that keep rows, the explorer's queries on a small archive whose
// figures are worked out by hand, and the failures a user can meet.
#include "ArchiveBackends.h"
#include "KnownArchive.h"

#include "archive/ArchiveSchema.h"
#include "archive/SampleArchive.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace seatwatch;

namespace {

UsagePoint point(const QString &start, int inUse, int max, int minAvailable)
{
    return UsagePoint{archiveTime(start), inUse, max, minAvailable};
}

const QDate march2(2026, 3, 2);
const QDate march3(2026, 3, 3);

} // namespace

class TestSampleArchive : public QObject {
    Q_OBJECT

    ArchiveBackends m_backends;

    // Opens a fresh archive of the row's back end, or ends the test function.
    bool openFresh(SampleArchive &archive, ArchiveLocation *where = nullptr)
    {
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        if (!m_backends.fresh(backend, location, &error) || !archive.open(location, &error)) {
            qWarning() << error;
            return false;
        }
        if (where)
            *where = location;
        return true;
    }

#define OPEN_FRESH(archive, ...)                                                                     \
    do {                                                                                             \
        SKIP_WITHOUT_SERVER(m_backends);                                                             \
        QVERIFY(openFresh(archive, ##__VA_ARGS__));                                                  \
    } while (false)

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void roundTripAndReplacement_data() { ArchiveBackends::addRows(); }
    void roundTripAndReplacement()
    {
        SampleArchive archive;
        OPEN_FRESH(archive);
        QString error;
        const ArchiveSample first = archiveSample("licsrv01", "2026-12-05 09:30:00", 25, 3, 22, "abauer bchen");
        QVERIFY2(archive.store(first, &error), qPrintable(error));
        QVector<UsagePoint> points;
        QVERIFY2(archive.series("licsrv01", QDate(2026, 12, 5), QDate(2026, 12, 5), Granularity::EachSample, points, &error),
                 qPrintable(error));
        QCOMPARE(points, (QVector<UsagePoint>{point("2026-12-05 09:30:00", 3, 25, 22)}));

        // The same host and minute again: the later sample replaces the row, roll-up included.
        const ArchiveSample later = archiveSample("licsrv01", "2026-12-05 09:30:00", 25, 25, 0, "x y");
        QVERIFY2(archive.store(later, &error), qPrintable(error));
        qint64 count = 0;
        QVERIFY(archive.sampleCount(count, &error));
        QCOMPARE(count, 1);
        QVector<DailyRollup> days;
        QVERIFY(archive.dailyRollups("licsrv01", QDate(2026, 12, 5), QDate(2026, 12, 5), days, &error));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].peakInUse, 25);
        QCOMPARE(days[0].users, (QStringList{"x", "y"}));
        QCOMPARE(days[0].exhaustedHours, 1u << 9);

        // A quiet day: no user at all is an empty text, not a missing one.
        QVERIFY2(archive.store(archiveSample("licsrv01", "2026-12-06 03:00:00", 25, 0, 25, QString()), &error), qPrintable(error));
        QVERIFY(archive.dailyRollups("licsrv01", QDate(2026, 12, 6), QDate(2026, 12, 6), days, &error));
        QCOMPARE(days.size(), 1);
        QVERIFY(days[0].users.isEmpty());

        // Users' texts come back exactly, accents and all.
        const ArchiveSample accented = archiveSample("licsrv01", "2026-12-05 10:00:00", 25, 1, 24, QStringLiteral("jürgen o'neil"));
        QVERIFY(archive.store(accented, &error));
        QVERIFY(archive.dailyRollups("licsrv01", QDate(2026, 12, 5), QDate(2026, 12, 5), days, &error));
        QCOMPARE(days[0].users, (QStringList{QStringLiteral("jürgen"), "o'neil", "x", "y"}));
    }

    void batchAndMissing_data() { ArchiveBackends::addRows(); }
    void batchAndMissing()
    {
        SampleArchive archive;
        OPEN_FRESH(archive);
        QString error;
        const QVector<ArchiveSample> all = knownSamples();
        QVERIFY2(archive.storeBatch(all.mid(0, 3), &error), qPrintable(error));
        QVector<ArchiveSample> missing;
        QVERIFY2(archive.missingSamples(all, missing, &error), qPrintable(error));
        QCOMPARE(missing, all.mid(3));

        // A batch holding the same minute twice keeps the later sample.
        QVector<ArchiveSample> twice = all.mid(3);
        twice.append(archiveSample("alpha", "2026-03-03 08:00:00", 12, 3, 9, "late"));
        QVERIFY2(archive.storeBatch(twice, &error), qPrintable(error));
        QVERIFY(archive.missingSamples(all, missing, &error));
        QVERIFY(missing.isEmpty());
        QVector<UsagePoint> points;
        QVERIFY(archive.series("alpha", march3, march3, Granularity::EachSample, points, &error));
        QCOMPARE(points.first(), point("2026-03-03 08:00:00", 3, 12, 9));
    }

    void explorerQueries_data() { ArchiveBackends::addRows(); }
    void explorerQueries()
    {
        SampleArchive archive;
        OPEN_FRESH(archive);
        QString error;
        QVERIFY2(archive.storeBatch(knownSamples(), &error), qPrintable(error));

        QStringList hosts;
        QVERIFY2(archive.hosts(hosts, &error), qPrintable(error));
        QCOMPARE(hosts, (QStringList{"alpha", "beta"}));

        QVector<UsagePoint> points;
        QVERIFY2(archive.series("alpha", march2, march3, Granularity::DailyPeak, points, &error), qPrintable(error));
        QCOMPARE(points, (QVector<UsagePoint>{point("2026-03-02 00:00:00", 10, 10, 0),
                                              point("2026-03-03 00:00:00", 12, 12, 0)}));
        QVERIFY2(archive.series("alpha", march2, march3, Granularity::HourlyPeak, points, &error), qPrintable(error));
        QCOMPARE(points, (QVector<UsagePoint>{point("2026-03-02 09:00:00", 10, 10, 0),
                                              point("2026-03-02 10:00:00", 7, 10, 3),
                                              point("2026-03-03 08:00:00", 10, 12, 2),
                                              point("2026-03-03 14:00:00", 12, 12, 0)}));
        QVERIFY(archive.series("alpha", march3, march3, Granularity::EachSample, points, &error));
        QCOMPARE(points.size(), 3);
        QCOMPARE(points.first().start, archiveTime("2026-03-03 08:00:00"));

        // Peak 12 first at 14:45 on the 3rd; (4+10+7+10+12+12)/6 in use; daily peaks 10 and 12
        // (nearest rank of 95 % of two values is the second); hours 09 on the 2nd and 14 on the
        // 3rd had no licence free; ann bob cy dan eve.
        UsageSummary s;
        QVERIFY2(archive.summary("alpha", march2, march3, s, &error), qPrintable(error));
        QCOMPARE(s.samples, 6);
        QCOMPARE(s.peak, 12);
        QCOMPARE(s.peakAt, archiveTime("2026-03-03 14:45:00"));
        QCOMPARE(s.averageInUse, 55.0 / 6);
        QCOMPARE(s.dailyPeakP95, 12);
        QCOMPARE(s.hoursExhausted, 2);
        QCOMPARE(s.distinctUsers, 5);

        // A range that holds nothing.
        QVERIFY(archive.series("alpha", QDate(2026, 4, 1), QDate(2026, 4, 30), Granularity::EachSample, points, &error));
        QVERIFY(points.isEmpty());
        QVERIFY(archive.summary("beta", march3, march3, s, &error));
        QCOMPARE(s.samples, 0);
    }

    void migrationKeepsRows_data() { ArchiveBackends::addRows(); }
    void migrationKeepsRows()
    {
        ArchiveLocation location;
        {
            SampleArchive v1;
            SKIP_WITHOUT_SERVER(m_backends);
            QFETCH(QString, backend);
            QString error;
            QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
            QVERIFY2(v1.open(location, &error, 1), qPrintable(error));
            int version = 0;
            QVERIFY(readSchemaVersion(v1.database(), version, &error));
            QCOMPARE(version, 1);
            // What a version-1 collector wrote: sample rows only.
            for (const ArchiveSample &s : knownSamples()) {
                QSqlQuery q(v1.database());
                QVERIFY(q.prepare("INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"));
                for (const QVariant &v : {QVariant(s.host), QVariant(archiveTimeText(s.takenAt)), QVariant(s.maxLicences),
                                          QVariant(s.inUse), QVariant(s.available), QVariant(s.users)})
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        }
        SampleArchive current;
        QString error;
        QVERIFY2(current.open(location, &error), qPrintable(error));
        int version = 0;
        QVERIFY(readSchemaVersion(current.database(), version, &error));
        QCOMPARE(version, ArchiveSchemaVersion);
        qint64 count = 0;
        QVERIFY(current.sampleCount(count, &error));
        QCOMPARE(count, knownSamples().size());
        UsageSummary s;
        QVERIFY(current.summary("alpha", march2, march3, s, &error));
        QCOMPARE(s.peak, 12);
        QCOMPARE(s.distinctUsers, 5);

        // Opening again applies nothing twice.
        current.close();
        QVERIFY2(current.open(location, &error), qPrintable(error));
        QSqlQuery q(current.database());
        QVERIFY(q.exec("SELECT COUNT(*) FROM schema_version"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), ArchiveSchemaVersion);
    }

    void newerSchemaIsRefused()
    {
        QTemporaryDir dir;
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = dir.filePath("newer.sqlite");
        QString error;
        {
            SampleArchive archive;
            QVERIFY(archive.open(location, &error));
            QSqlQuery q(archive.database());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(ArchiveSchemaVersion + 1)));
        }
        SampleArchive archive;
        QVERIFY(!archive.open(location, &error));
        QVERIFY2(error.contains(QStringLiteral("schema version %1").arg(ArchiveSchemaVersion + 1)), qPrintable(error));
        QVERIFY(!archive.isOpen());
    }

    void sqliteFileIsCreatedInWalMode()
    {
        QTemporaryDir dir;
        ArchiveLocation location;
        QString error;
        QVERIFY(parseArchiveSetting("sqlite", dir.path(), location, &error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        QVERIFY(QFile::exists(dir.filePath("data/archive.sqlite")));
        QSqlQuery q(archive.database());
        QVERIFY(q.exec("PRAGMA journal_mode"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }

    // Under a service's UMask=0007 the archive and its -wal and -shm are 0660, so a desktop
    // user of the service's group can sample into the same folder; under 0022, 0644.
    void sqliteFilesFollowTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        QTest::newRow("UMask=0007") << 07 << 0660;
        QTest::newRow("UMask=0022") << 022 << 0644;
    }
    void sqliteFilesFollowTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        ArchiveLocation location;
        QString error;
        QVERIFY(parseArchiveSetting("sqlite", dir.path(), location, &error));
        const mode_t before = ::umask(mode_t(mask));
        SampleArchive archive;
        const bool opened = archive.open(location, &error);
        const bool stored = opened && archive.store(archiveSample("lic01", "2026-12-07 09:00:00", 5, 1, 4, "ann"), &error);
        ::umask(before);
        QVERIFY2(opened && stored, qPrintable(error));
        for (const char *suffix : {"", "-wal", "-shm"}) {
            struct stat st;
            QVERIFY2(::stat(QFile::encodeName(location.sqlitePath + QLatin1String(suffix)).constData(), &st) == 0, suffix);
            QCOMPARE(int(st.st_mode & 0777), mode);
        }
    }

    // Each collector run is a new connection that keeps the WAL on closing. Emptied once long,
    // the WAL stays short run after run (SQLite's own checkpoint would copy it back on every
    // run and let it grow for ever), and a reader in the middle of a read neither blocks a run
    // nor loses its rows; once it is done, the next long WAL is emptied.
    void walStaysShortAcrossRuns()
    {
        QTemporaryDir dir;
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = dir.filePath("runs.sqlite");
        QStringList names;
        for (int i = 0; i < 500; ++i)
            names.append(QStringLiteral("user%1").arg(i, 4, 10, QLatin1Char('0')));
        const QFileInfo wal(location.sqlitePath + "-wal");
        int minute = 0;
        auto run = [&](int runs) {
            for (int i = 0; i < runs; ++i, ++minute) {
                SampleArchive archive;
                QString error;
                ArchiveSample s{"lic01", QDateTime(march2, QTime(8, 0), Qt::UTC).addSecs(60 * minute), 600, 500, 100,
                                names.join(' ')};
                if (!archive.open(location, &error) || !archive.store(s, &error))
                    return qWarning() << error, false;
            }
            return true;
        };
        QVERIFY(run(60));
        qint64 largest = 0;
        for (int i = 0; i < 60; ++i) {
            QVERIFY(run(1));
            largest = qMax(largest, QFileInfo(wal.filePath()).size());
        }
        QVERIFY2(largest < 2 * 1024 * 1024, qPrintable(QString::number(largest)));

        SampleArchive reader;
        QString error;
        QVERIFY2(reader.openForReading(location, 0, &error), qPrintable(error));
        QSqlQuery read(reader.database());
        QVERIFY(read.exec("BEGIN") && read.exec("SELECT COUNT(*) FROM license_sample_rows") && read.next());
        const int seen = read.value(0).toInt();
        QCOMPARE(seen, 120);
        QVERIFY(run(60));
        QVERIFY(read.exec("SELECT COUNT(*) FROM license_sample_rows") && read.next());
        QCOMPARE(read.value(0).toInt(), seen);
        QVERIFY(read.exec("COMMIT"));
        reader.close();
        QVERIFY(run(60));
        QVERIFY2(QFileInfo(wal.filePath()).size() < 2 * 1024 * 1024, qPrintable(QString::number(QFileInfo(wal.filePath()).size())));
        SampleArchive after;
        QVERIFY2(after.openForReading(location, 0, &error), qPrintable(error));
        qint64 count = 0;
        QVERIFY(after.sampleCount(count, &error));
        QCOMPARE(count, 240);
    }

    void failuresAreReasons()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = dir.filePath("plain-file/archive.sqlite");
        SampleArchive archive;
        QString error;
        QVERIFY(!archive.open(location, &error));
        QVERIFY2(error.contains("plain-file"), qPrintable(error));
        QVERIFY(!archive.store(archiveSample("h", "2026-01-01 00:00:00", 1, 1, 0, ""), &error));

        // Nothing listens on this port: the reason names the server, and no password is shown.
        QVERIFY(parseArchiveSetting("postgresql://u:hidden@127.0.0.1:1/db", dir.path(), location, &error));
        QVERIFY(!archive.open(location, &error));
        QVERIFY2(error.contains("127.0.0.1:1/db"), qPrintable(error));
        QVERIFY2(!error.contains("hidden"), qPrintable(error));
    }

    void passwordsFromUriAndPgpass()
    {
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
        QString error;
        QVERIFY2(m_backends.cluster().createDatabase("pwcheck", &error), qPrintable(error));
        ArchiveLocation location;
        QVERIFY2(parseArchiveSetting(m_backends.cluster().uri("pwcheck"), m_backends.folder(), location, &error),
                 qPrintable(error));
        {
            SampleArchive archive;
            QVERIFY2(archive.open(location, &error), qPrintable(error));
        }
        // Without a password in the URI, libpq finds it in the password file.
        const QString noPassword = QStringLiteral("postgresql://%1@127.0.0.1:%2/pwcheck")
                                       .arg(PgCluster::superUser).arg(m_backends.cluster().port());
        QVERIFY(parseArchiveSetting(noPassword, m_backends.folder(), location, &error));
        QTemporaryDir dir;
        QFile pgpass(dir.filePath("pgpass"));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(QByteArray("127.0.0.1:*:pwcheck:") + PgCluster::superUser + ':' + PgCluster::password + '\n');
        pgpass.close();
        QVERIFY(pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));
        {
            SampleArchive archive;
            QVERIFY2(archive.open(location, &error), qPrintable(error));
        }
        // A wrong password is refused with the server's reason.
        location.password = "wrong";
        SampleArchive archive;
        QVERIFY(!archive.open(location, &error));
        QVERIFY2(error.contains("password", Qt::CaseInsensitive), qPrintable(error));
        qunsetenv("PGPASSFILE");
    }
};

QTEST_GUILESS_MAIN(TestSampleArchive)
#include "tst_samplearchive.moc"
