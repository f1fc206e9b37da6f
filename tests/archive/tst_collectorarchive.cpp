// The real getLicData with the archive: rows match the day-file lines, a database outage
// costs nothing (exit 6, day file written, caught up by the next run), many collectors at once
// on SQLite and several program folders on one PostgreSQL database, and --import twice.
#include "ArchiveBackends.h"
#include "ArchiveRows.h"
#include "CollectorRig.h"

#include "archive/ArchiveImport.h"
#include "archive/SampleArchive.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

using namespace seatwatch;

namespace {

QVector<ArchiveSample> dayFileSamples(const CollectorRig &rig)
{
    // Uses today's day file, since these collectors run on the real clock.
    return ::dayFileSamples(rig.folder().path(), QDate::currentDate());
}

// The later line of a host and minute wins, as in the archive.
QMap<QPair<QString, QDateTime>, ArchiveSample> lastPerMinute(const QVector<ArchiveSample> &samples)
{
    // insert overwrites an earlier entry with the same key, so the last line in file order stays.
    // The keys sort by host, then by minute, so values() comes out in that order for comparison
    // with archivedRows.
    QMap<QPair<QString, QDateTime>, ArchiveSample> rows;
    for (const ArchiveSample &s : samples)
        rows.insert({s.host, s.takenAt}, s);
    return rows;
}

QByteArray logOf(const CollectorRig &rig)
{
    QFile f(rig.folder().file("data/getLicData.log"));
    // Gives an empty log, not an error, when no log has been written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeConf(const CollectorRig &rig, const QString &host, const QString &archive)
{
    return rig.folder().writeFile("getLicData.conf", ("mode=simulate\nhost=" + host + "\narchive=" + archive + "\n").toUtf8());
}

// A sample the collector took at 00:01 today while the archive could not be reached.
bool appendEarlierLine(const CollectorRig &rig, const QString &host)
{
    QFile f(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate()));
    // A line at 00:01 with 25 licences, 1 in use, 24 available and user "early". It is true only
    // when the whole line is written.
    const QByteArray line = QDate::currentDate().toString("MM-dd-yyyy").toUtf8() + ";00:01;" + host.toUtf8() + ";25;1;24;early\r\n";
    return f.open(QIODevice::Append) && f.write(line) == line.size();
}

bool allFinishedWell(const std::vector<std::unique_ptr<QProcess>> &processes)
{
    // This only checks that every process has stopped; the caller checks the exit status and exit
    // codes.
    for (const auto &p : processes)
        if (p->state() != QProcess::NotRunning)
            return false;
    return true;
}

} // namespace

// m_backends is shared by all slots; initTestCase starts the PostgreSQL cluster once for the whole
// class.
class TestCollectorArchive : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    // The archive= value for a fresh archive of the row's back end.
    QString freshSetting(ArchiveLocation &location)
    {
        // QFETCH reads the current row's backend column, so this may only be called from slots
        // whose _data function adds that column.
        QFETCH(QString, backend);
        QString error;
        if (!m_backends.fresh(backend, location, &error))
            qFatal("%s", qPrintable(error));
        // SQLite gives "sqlite:" plus the file path; the other back end gives the cluster's URI
        // for the fresh database.
        return backend == QLatin1String("sqlite") ? "sqlite:" + location.sqlitePath : m_backends.cluster().uri(location.database);
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void rowsMatchTheDayFile_data() { ArchiveBackends::addRows(); }
    void rowsMatchTheDayFile()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        QVERIFY(writeConf(rig, "lic01", freshSetting(location)));
        // The line is already in the day file before the first run, so the archive has to pick it
        // up from the file.
        QVERIFY(appendEarlierLine(rig, "lic01")); // already in the day file, not yet archived
        QCOMPARE(rig.run({"--repeat", "3"}), 0);
        SampleArchive archive;
        QString error;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        const auto expected = lastPerMinute(dayFileSamples(rig));
        // The 00:01 line plus three sampled minutes with --repeat 3 makes four day-file lines.
        QCOMPARE(dayFileSamples(rig).size(), 4);
        QCOMPARE(archivedRows(archive), expected.values().toVector());
    }

    // The report's statistics block and licence table reach the archive with the sample: the
    // totals, their delta against the host's previous known total (stored five minutes
    // earlier) and the earliest expiry; the users as the day file has them.
    void reportFactsAreStored_data() { ArchiveBackends::addRows(); }
    void reportFactsAreStored()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        const QString setting = freshSetting(location);
        // Without mode=simulate the collector reads the report written below.
        QVERIFY(rig.folder().writeFile("getLicData.conf", ("host=lic01\narchive=" + setting + "\n").toUtf8()));
        QString error;
        {
            SampleArchive archive;
            QVERIFY2(archive.open(location, &error), qPrintable(error));
            QDateTime earlier = QDateTime::currentDateTime().addSecs(-300);
            // Seconds are dropped, so the earlier sample sits on a whole minute five minutes
            // before now.
            earlier = naiveTime(earlier.date(), QTime(earlier.time().hour(), earlier.time().minute()));
            ArchiveSample before{"lic01", earlier, 40, 1, 39, "ann"};
            // The earlier totals give the deltas checked below: denied 7 - 3 = 4, and revoked 1 -
            // 0 = 1.
            before.deniedTotal = 3;
            before.revokedTotal = 0;
            before.countingSince = archiveTime("2026-12-07 08:00:00");
            QVERIFY2(archive.store(before, &error), qPrintable(error));
        }
        QVERIFY(rig.writeReportFile("License server on host \"lic01\".\nMaximum active users allowed: 40\n"
                                    "Current active users: 2\nAvailable licenses: 38\n\nACTIVE users:\n"
                                    "User Priority Time-out in\nann none 30 minutes (at 09:30)\n"
                                    "bob none 30 minutes (at 09:30)\n\nLicense Usage Statistics:\n"
                                    "    7 licenses denied since Mon Dec 07 2026 08:00:00.\n"
                                    "    1 licenses revoked since Mon Dec 07 2026 08:00:00.\n\n"
                                    "LICENSES:\n  Max-Users  Expires    Password [status]\n"
                                    "          40     12/24/2026 96b2c1d4.7e0a5f13.02 [Valid]\n"));
        QCOMPARE(rig.run(), 0);
        SampleArchive archive;
        QVERIFY2(archive.openForReading(location, 0, &error), qPrintable(error));
        QSqlQuery q(archive.database());
        // Newest first, so the first row is the collector's own sample, not the earlier one stored
        // above.
        QVERIFY(q.exec(QStringLiteral("SELECT denied_total, denied_delta, revoked_total, revoked_delta, %1, expiry_known,"
                                      " %2, users FROM license_samples ORDER BY taken_at DESC")
                           .arg(timeText(archive.dialect(), "counting_since"), dayText(archive.dialect(), "earliest_expiry"))));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 7);
        QCOMPARE(q.value(1).toLongLong(), 4);
        QCOMPARE(q.value(2).toLongLong(), 1);
        QCOMPARE(q.value(3).toLongLong(), 1);
        QCOMPARE(q.value(4).toString(), QString("2026-12-07 08:00:00"));
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toString(), QString("2026-12-24"));
        QCOMPARE(sortedUsers(q.value(7).toString()), QString("ann bob"));
    }

    void defaultArchiveIsBelowTheProgramFolder()
    {
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\n"));
        QCOMPARE(rig.run(), 0);
        QVERIFY(QFile::exists(rig.folder().file("data/archive.sqlite")));
        // With archive=off and the file removed, a run that recreated the file would fail the
        // check that follows.
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\narchive=off\n"));
        QVERIFY(QFile::remove(rig.folder().file("data/archive.sqlite")));
        QCOMPARE(rig.run(), 0);
        QVERIFY(!QFile::exists(rig.folder().file("data/archive.sqlite")));

        // A value that names no archive makes the settings invalid, as any bad value does.
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\narchive=mysql://u@h/db\n"));
        // Exit 2 stops the run before any sample is taken.
        QCOMPARE(rig.run(), 2);
        QVERIFY2(logOf(rig).contains("error 2: getLicData.conf: archive \"mysql://u@h/db\""), logOf(rig));
        QCOMPARE(dayFileSamples(rig).size(), 2); // the two runs before; this one wrote nothing
    }

    void sqliteOutageIsCaughtUp()
    {
        CollectorRig rig;
        QVERIFY(rig.setUp());
        // A plain file where the archive's folder should be: the archive cannot be made.
        QVERIFY(rig.folder().writeFile("blocked", "not a folder"));
        QVERIFY(writeConf(rig, "lic01", "sqlite:blocked/archive.sqlite"));
        // Exit 6 still writes the day-file line; only the archive is missed.
        QCOMPARE(rig.run(), 6);
        QCOMPARE(dayFileSamples(rig).size(), 1);
        QVERIFY2(logOf(rig).contains("error 6: sample stored; archive not updated: cannot open the archive"), logOf(rig));

        QVERIFY(appendEarlierLine(rig, "lic01"));
        // Removing the plain file lets the next run create the folder and archive, then catch up
        // both lines.
        QVERIFY(QFile::remove(rig.folder().file("blocked")));
        QCOMPARE(rig.run(), 0);
        ArchiveLocation location;
        QVERIFY(parseArchiveSetting("sqlite:blocked/archive.sqlite", rig.folder().path(), location, nullptr));
        SampleArchive archive;
        QVERIFY(archive.open(location, nullptr));
        QCOMPARE(archivedRows(archive), lastPerMinute(dayFileSamples(rig)).values().toVector());
    }

    void postgresqlOutageIsCaughtUp()
    {
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QString error;
        QVERIFY2(m_backends.cluster().createDatabase("outage", &error), qPrintable(error));
        QVERIFY(writeConf(rig, "lic01", m_backends.cluster().uri("outage")));
        QCOMPARE(rig.run(), 0);

        // With the server down, the second run cannot open the archive; the day file still gains
        // its line.
        m_backends.cluster().stop();
        QCOMPARE(rig.run(), 6);
        QCOMPARE(dayFileSamples(rig).size(), 2);
        QVERIFY2(logOf(rig).contains("sample stored; archive not updated: cannot open the archive postgresql://"), logOf(rig));
        QVERIFY(appendEarlierLine(rig, "lic01"));
        QVERIFY2(m_backends.cluster().startServer(&error), qPrintable(error));

        QCOMPARE(rig.run(), 0);
        SampleArchive archive;
        QVERIFY2(archive.open(m_backends.cluster().location("outage"), &error), qPrintable(error));
        // After the restart one run archives the missed sample, the appended 00:01 line and its
        // own sample.
        QCOMPARE(archivedRows(archive), lastPerMinute(dayFileSamples(rig)).values().toVector());
    }

    // Two program folders, 100 collectors each, all at once, into one SQLite file (the
    // backend "sqlite"); three folders into one PostgreSQL database ("postgresql").
    void manyCollectorsAtOnce_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("perFolder");
        QTest::newRow("sqlite") << "sqlite" << 2 << 100;
        QTest::newRow("postgresql") << "postgresql" << 3 << 20;
    }
    void manyCollectorsAtOnce()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(int, folders);
        QFETCH(int, perFolder);
        ArchiveLocation location;
        // One archive setting for all folders, and each folder's host differs (lic0, lic1, …), so
        // the rows of the folders do not collide.
        const QString setting = freshSetting(location);
        std::vector<std::unique_ptr<CollectorRig>> rigs;
        for (int f = 0; f < folders; ++f) {
            rigs.push_back(std::make_unique<CollectorRig>());
            QVERIFY(rigs.back()->setUp());
            QVERIFY(writeConf(*rigs.back(), QStringLiteral("lic%1").arg(f), setting));
        }
        std::vector<std::unique_ptr<QProcess>> collectors;
        // Starts are interleaved across folders, so each folder's collectors run alongside those
        // of the other folders.
        for (int n = 0; n < perFolder; ++n)
            for (const auto &rig : rigs) {
                collectors.push_back(std::make_unique<QProcess>());
                collectors.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                rig->start(*collectors.back());
            }
        // Waits up to 600000 ms, which is ten minutes, for every process to stop.
        QTRY_VERIFY_WITH_TIMEOUT(allFinishedWell(collectors), 600000);
        for (const auto &p : collectors) {
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QVector<ArchiveSample> lines;
        for (const auto &rig : rigs) {
            const QVector<ArchiveSample> day = dayFileSamples(*rig);
            // Each collector writes one line, so a folder's day file has perFolder lines.
            QCOMPARE(day.size(), perFolder);
            lines += day;
        }
        SampleArchive archive;
        QString error;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        const QVector<ArchiveSample> rows = archivedRows(archive);
        QSet<QPair<QString, QDateTime>> minutes;
        for (const ArchiveSample &s : lines)
            minutes.insert({s.host, s.takenAt});
        // Collectors in one folder may sample the same minute, so rows are counted against
        // distinct host and minute pairs, not against lines.
        QCOMPARE(rows.size(), minutes.size()); // one row per host and minute
        for (const ArchiveSample &row : rows)
            QVERIFY(minutes.contains({row.host, row.takenAt}));
        QStringList hosts;
        QVERIFY(archive.hosts(hosts, &error));
        QCOMPARE(hosts.size(), folders);
    }

    void importTwiceGivesTheSameRows()
    {
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(writeConf(rig, "lic01", "off"));
        // With archive=off, --backfill 3 writes only day files, so the imports below start from an
        // archive without these samples.
        QCOMPARE(rig.run({"--backfill", "3"}), 0);
        // Three earlier days, and today only once its working day has begun.
        const qsizetype dayFiles =
            QDir(rig.folder().file("data")).entryList({"curData*.txt"}, QDir::Files).size();
        QVERIFY(dayFiles == 3 || dayFiles == 4);
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\n"));
        QByteArray first, second;
        QVector<ArchiveSample> firstRows, secondRows;
        ArchiveLocation location;
        // An empty setting gives the default location, which is the one the conf above uses.
        QVERIFY(parseArchiveSetting(QString(), rig.folder().path(), location, nullptr));
        for (auto [out, rows] : {std::pair{&first, &firstRows}, std::pair{&second, &secondRows}}) {
            QProcess p;
            rig.start(p, {"--import"});
            QVERIFY(p.waitForFinished(120000));
            QCOMPARE(p.exitCode(), 0);
            *out = p.readAllStandardOutput();
            SampleArchive archive;
            QString error;
            QVERIFY2(archive.open(location, &error), qPrintable(error));
            *rows = archivedRows(archive);
        }
        // Every day file present is counted as imported, and no line is skipped.
        QVERIFY2(first.startsWith("imported ") && first.contains(QStringLiteral(" sample(s) from %1 file(s); skipped 0 line(s)").arg(dayFiles).toUtf8()),
                 first);
        QCOMPARE(second, first);
        // The second import replaced rows instead of adding any.
        QVERIFY(!firstRows.isEmpty());
        QCOMPARE(secondRows, firstRows);

        // Into archive=off there is nothing to import into: said, exit 6.
        QVERIFY(writeConf(rig, "lic01", "off"));
        // An import with archive=off exits 6 and logs why.
        QCOMPARE(rig.run({"--import"}), 6);
        QVERIFY(logOf(rig).contains("import stopped: archive=off"));
    }
};

QTEST_GUILESS_MAIN(TestCollectorArchive)
#include "tst_collectorarchive.moc"
