// Many writers at once, as real processes: two writers per host storing the same minutes
// (collectors started twice) on both back ends. No writer may fail on a locked database,
// and the archive ends with exactly one row per host and minute and roll-ups that agree.
#include "ArchiveBackends.h"

#include "archive/SampleArchive.h"

#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace seatwatch;

// Launches every writer before waiting for any, so their transactions on the same archive really
// overlap, then checks from a fresh connection what the archive ended with.
class TestArchiveConcurrency : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

private slots:
    // A failed start ends the whole test case with the server's error; the data rows then name
    // each back end.
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    // One row per back end, fetched as "backend"; the same writers run against each.
    void writersAtOnce_data() { ArchiveBackends::addRows(); }
    void writersAtOnce()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        // Each writer parses this string the way the collector parses archive= in its settings: a
        // path prefixed with "sqlite:", or the cluster's URI for the fresh database.
        const QString setting = backend == QLatin1String("sqlite")
            ? QStringLiteral("sqlite:") + location.sqlitePath
            : m_backends.cluster().uri(location.database);

        // 5 hosts × 2 writers = 10 processes, each storing the same 40 minutes of its host, so
        // half the stores land on a minute that already holds a row.
        constexpr int Hosts = 5;
        constexpr int WritersPerHost = 2;
        constexpr int Minutes = 40;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int h = 0; h < Hosts; ++h) {
            for (int w = 0; w < WritersPerHost; ++w) {
                auto p = std::make_unique<QProcess>();
                // A writer's reason for exiting 1 (e.g. a lock error) shows up in the test's own
                // output.
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QStringLiteral(ARCHIVE_WRITER), {setting, QStringLiteral("host%1").arg(h), QString::number(Minutes)});
                writers.push_back(std::move(p));
            }
        }
        auto allDone = [&] {
            for (const auto &p : writers)
                if (p->state() != QProcess::NotRunning)
                    return false;
            return true;
        };
        // Polls while spinning the event loop for up to 240000 ms (4 minutes) until no process is
        // still running.
        QTRY_VERIFY_WITH_TIMEOUT(allDone(), 240000);
        for (const auto &p : writers) {
            // A crash is not NormalExit; exit code 1 means a store or the open failed in that
            // writer.
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }

        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        qint64 count = 0;
        QVERIFY(archive.sampleCount(count, &error));
        // 5 × 40 = 200: the second writer of each host must replace, not add, its twin's rows.
        QCOMPARE(count, qint64(Hosts * Minutes));
        QStringList hosts;
        QVERIFY(archive.hosts(hosts, &error));
        QCOMPARE(hosts.size(), Hosts);
        for (const QString &host : hosts) {
            QVector<DailyRollup> days;
            // All 40 minutes start at 2026-06-01 00:00 and end by 00:39, so each host has exactly
            // one daily roll-up.
            QVERIFY(archive.dailyRollups(host, QDate(2026, 6, 1), QDate(2026, 6, 1), days, &error));
            QCOMPARE(days.size(), 1);
            QCOMPARE(days[0].samples, Minutes);
            // Users are u0..u39, one per minute and the same in both writers, so 40 distinct names
            // whatever order the twins stored in.
            QCOMPARE(days[0].users.size(), Minutes);
            // In-use is i % 21, which first reaches 20 at i = 20, inside the 40 minutes.
            QCOMPARE(days[0].peakInUse, 20);
        }
    }
};

QTEST_GUILESS_MAIN(TestArchiveConcurrency)
#include "tst_archiveconcurrency.moc"
