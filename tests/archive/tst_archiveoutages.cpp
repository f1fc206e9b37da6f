// The real getLicData with an archive that is slow, away over midnight, or handed one odd byte:
// no alert, no sample and no day is lost to it. Each function is one such fault.
#include "ArchiveBackends.h"
#include "ArchiveRows.h"
#include "CiSkip.h"
#include "CollectorRig.h"
#include "FileBytes.h"
#include "FrozenServer.h"

#include "archive/ArchiveImport.h"
#include "archive/SampleArchive.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <signal.h>

#include <sys/stat.h>

using namespace seatwatch;

namespace {

QByteArray logOf(const CollectorRig &rig)
{
    return rig.folder().readFile(QStringLiteral("data/getLicData.log"));
}

// The alert command: records its arguments, one run a line, words joined by "|".
QByteArray alertCommand(const CollectorRig &rig, const QByteArray &words)
{
    const QString script = rig.binFile(QStringLiteral("notify"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nprintf '%s|' \"$@\" >> '" + QFile::encodeName(rig.binFile(QStringLiteral("alerts")))
            + "'\necho >> '" + QFile::encodeName(rig.binFile(QStringLiteral("alerts"))) + "'\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return "alert_command=\"" + QFile::encodeName(script) + "\" " + words + "\n";
}

// A licence command reporting `inUse` of 40 licences on lic01, read from a file on each run.
bool writeInUse(const CollectorRig &rig, int inUse)
{
    return rig.writeReportFile("License server on host \"lic01\".\nMaximum active users allowed: 40\n"
                               "Current active users: " + QByteArray::number(inUse) + "\nAvailable licenses: "
                               + QByteArray::number(40 - inUse) + "\n");
}

// Ordered by host, then time.
QVector<ArchiveSample> archivedRows(const ArchiveLocation &location)
{
    SampleArchive archive;
    return archive.open(location, nullptr) ? ::archivedRows(archive) : QVector<ArchiveSample>();
}

QVector<ArchiveSample> dayFileSamples(const CollectorRig &rig, const QDate &day)
{
    return ::dayFileSamples(rig.folder().path(), day);
}

} // namespace

class TestArchiveOutages : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    QString settingFor(const QString &backend, ArchiveLocation &location)
    {
        QString error;
        if (!m_backends.fresh(backend, location, &error))
            qFatal("%s", qPrintable(error));
        return backend == QLatin1String("sqlite") ? "sqlite:" + location.sqlitePath
                                                  : m_backends.cluster().uri(location.database);
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    // The archive blocks past run_deadline: the alert has gone out and been logged before, and
    // the run ends itself (exit 6, the deadline in the log); the next run catches up.
    void slowArchiveKeepsTheAlert_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("ending"); // the log's words: the wait cut short, or the run ended
        const QString cut = "(run_deadline=4 s reached)";
        QTest::newRow("sqlite write lock held") << "sqlite" << "lock" << cut;
        QTest::newRow("postgresql table locked") << "postgresql" << "lock" << cut;
        QTest::newRow("postgresql server stopped") << "postgresql" << "freeze" << cut;
        // The server stops while the collector's statement waits for the lock: no server is
        // left to end that statement, so the run ends itself.
        QTest::newRow("postgresql stopped mid-statement")
            << "postgresql" << "lock, then freeze" << "run_deadline=4 s reached while updating the archive; run ended";
    }
    void slowArchiveKeepsTheAlert()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QFETCH(QString, block);
        QFETCH(QString, ending);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        const QString setting = settingFor(backend, location);
        QVERIFY(rig.folder().writeFile("getLicData.conf", "alert_at=90%\n" + alertCommand(rig, "{host} {in_use}")
                                                              + "run_deadline=4\narchive=" + setting.toUtf8() + "\n"));
        QVERIFY(writeInUse(rig, 10));
        QCOMPARE(rig.run(), 0); // below the threshold; the archive now exists

        QVERIFY(writeInUse(rig, 38));
        QByteArray standardError;
        int code = -1;
        {
            std::unique_ptr<FrozenServer> frozen;
            const QString name = QStringLiteral("holder");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(backend == "sqlite" ? "QSQLITE" : "QPSQL", name);
                if (backend == "sqlite") {
                    db.setDatabaseName(location.sqlitePath);
                } else {
                    db.setHostName(location.host);
                    db.setPort(location.port);
                    db.setUserName(location.user);
                    db.setPassword(location.password);
                    db.setDatabaseName(location.database);
                }
                QVERIFY(db.open());
                QSqlQuery q(db);
                if (block == "freeze") {
                    frozen = std::make_unique<FrozenServer>(m_backends.cluster());
                    QVERIFY(frozen->isFrozen());
                } else if (backend == "sqlite") {
                    QVERIFY(q.exec("BEGIN EXCLUSIVE"));
                } else {
                    QVERIFY(q.exec("BEGIN"));
                    QVERIFY(q.exec("LOCK TABLE license_samples IN ACCESS EXCLUSIVE MODE"));
                }
                if (block == "lock, then freeze") {
                    QProcess collector;
                    rig.start(collector);
                    QSqlQuery waiting(db);
                    QTRY_VERIFY_WITH_TIMEOUT(waiting.exec("SELECT 1 FROM pg_locks WHERE NOT granted") && waiting.next(),
                                             30000);
                    frozen = std::make_unique<FrozenServer>(m_backends.cluster());
                    QVERIFY(collector.waitForFinished(120000));
                    code = collector.exitStatus() == QProcess::NormalExit ? collector.exitCode() : -2;
                } else {
                    code = rig.run({}, &standardError);
                }
                frozen.reset();
                if (block != "freeze")
                    q.exec("ROLLBACK");
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        const QByteArray log = logOf(rig);
        QCOMPARE(code, 6);
        QCOMPARE(fileBytes(rig.binFile("alerts")), QByteArray("lic01|38|\n"));
        QVERIFY2(log.contains("alert: sent for lic01: 38 of 40 licences in use"), log);
        QVERIFY2(log.contains("error 6: ") && log.contains(ending.toUtf8()), log);
        QCOMPARE(dayFileSamples(rig, QDate::currentDate()).size(), 2);

        QCOMPARE(rig.run(), 0); // catches up: a row for every minute of the day file, the latest sample last
        const QVector<ArchiveSample> lines = dayFileSamples(rig, QDate::currentDate());
        const QVector<ArchiveSample> rows = archivedRows(location);
        QSet<QDateTime> lineMinutes, rowMinutes;
        for (const ArchiveSample &line : lines)
            lineMinutes.insert(line.takenAt);
        for (const ArchiveSample &row : rows)
            rowMinutes.insert(row.takenAt);
        QCOMPARE(rowMinutes, lineMinutes);
        QCOMPARE(rows.last(), lines.last());
    }

    // The connection made while a slow licence command ran gets the time left when the archive
    // step begins: a locked table ends the step at the deadline with the wait cut short, not
    // later through the watchdog.
    void slowCommandLeavesTheArchiveTheTimeLeft()
    {
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        const QString setting = settingFor(QStringLiteral("postgresql"), location);
        QVERIFY(rig.folder().writeFile("getLicData.conf", "run_deadline=6\narchive=" + setting.toUtf8() + "\n"));
        QVERIFY(writeInUse(rig, 10));
        QCOMPARE(rig.run(), 0); // the archive now exists
        QVERIFY(rig.writeCommand("sleep 4\nexec cat '" + QFile::encodeName(rig.binFile(QStringLiteral("report.txt"))) + "'"));
        SampleArchive holder; // holds the lock while the collector runs
        QString error;
        QVERIFY2(holder.open(location, &error), qPrintable(error));
        QSqlQuery q(holder.database());
        QVERIFY(q.exec("BEGIN"));
        QVERIFY(q.exec("LOCK TABLE license_samples IN ACCESS EXCLUSIVE MODE"));
        const int code = rig.run();
        q.exec("ROLLBACK");
        const QByteArray log = logOf(rig);
        QCOMPARE(code, 6);
        QVERIFY2(log.contains("(run_deadline=6 s reached)"), log);
        QVERIFY2(!log.contains("run ended"), log);
    }

    // A PostgreSQL archive starts connecting while the licence command runs. When the command
    // fails, the run ends at once with its own exit code: it does not wait for a server that is
    // slow to answer (connect_timeout, 5 s, would end that wait), and the connection still being
    // made does not disturb the end of the process.
    void failedSampleDoesNotWaitForTheArchive_data()
    {
        QTest::addColumn<bool>("freeze");
        QTest::newRow("server answering") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedSampleDoesNotWaitForTheArchive()
    {
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
        QFETCH(bool, freeze);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        const QString setting = settingFor(QStringLiteral("postgresql"), location);
        QVERIFY(rig.folder().writeFile("getLicData.conf", "run_deadline=600\narchive=" + setting.toUtf8() + "\n"));
        QVERIFY(rig.writeCommand("echo 'cannot contact the licence server' >&2\nexit 2"));
        std::unique_ptr<FrozenServer> frozen;
        if (freeze) {
            frozen = std::make_unique<FrozenServer>(m_backends.cluster());
            QVERIFY(frozen->isFrozen());
        }
        QElapsedTimer clock;
        clock.start();
        const int code = rig.run();
        const qint64 tookMs = clock.elapsed();
        frozen.reset();
        QCOMPARE(code, 3);
        const QByteArray log = logOf(rig);
        QVERIFY2(log.contains("error 3: ") && log.contains("cannot contact the licence server"), log);
        QVERIFY2(!log.contains("error 6"), log);
        if (freeze)
            QVERIFY2(tookMs < 5000, qPrintable(QStringLiteral("the run took %1 ms").arg(tookMs)));
        QVERIFY(dayFileSamples(rig, QDate::currentDate()).isEmpty());
    }

    // Runs at 23:40, 23:50 and 00:05 (the last two while the archive is away), then at 00:15:
    // the missed samples of both days are caught up, as far back as catchup_days allows.
    void catchUpCrossesMidnight_data()
    {
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<int>("catchupDays");
        QTest::addColumn<int>("caughtUp");
        QTest::newRow("midnight") << QDate(2026, 12, 4) << 7 << 2;
        QTest::newRow("month and year end") << QDate(2026, 12, 31) << 7 << 2;
        QTest::newRow("outage older than catchup_days") << QDate(2026, 12, 4) << 0 << 1;
    }
    void catchUpCrossesMidnight()
    {
        if (QStandardPaths::findExecutable("faketime").isEmpty())
            SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
        QFETCH(QDate, firstDay);
        QFETCH(int, catchupDays);
        QFETCH(int, caughtUp);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QByteArray conf = "mode=simulate\nhost=lic01\narchive=sqlite:arch/archive.sqlite\n";
        if (catchupDays != 7) // the default is left out, as most settings files will
            conf += "catchup_days=" + QByteArray::number(catchupDays) + "\n";
        QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
        const QString day1 = firstDay.toString(Qt::ISODate) + ' ';
        const QString day2 = firstDay.addDays(1).toString(Qt::ISODate) + ' ';
        QCOMPARE(rig.runAt(day1 + "23:40:00"), 0);
        // The archive's folder goes away and a file takes its name: the archive cannot be opened.
        QDir top(rig.folder().path());
        QVERIFY(top.rename("arch", "arch.away"));
        QVERIFY(rig.folder().writeFile("arch", "not a folder"));
        QCOMPARE(rig.runAt(day1 + "23:50:00"), 6);
        QCOMPARE(rig.runAt(day2 + "00:05:00"), 6);
        QVERIFY(top.remove("arch"));
        QVERIFY(top.rename("arch.away", "arch"));
        QCOMPARE(rig.runAt(day2 + "00:15:00"), 0);

        const QByteArray log = logOf(rig);
        const QString since = caughtUp == 2 ? day1 + "23:50" : day2 + "00:05";
        QVERIFY2(log.contains(QStringLiteral("archive: caught up %1 sample(s) missed since %2").arg(caughtUp).arg(since).toUtf8()),
                 log);
        QVector<ArchiveSample> expected = dayFileSamples(rig, firstDay) + dayFileSamples(rig, firstDay.addDays(1));
        QCOMPARE(expected.size(), 4);
        if (caughtUp == 1)
            expected.remove(1); // 23:50 lies before the days the catch-up reads
        ArchiveLocation location;
        QVERIFY(parseArchiveSetting("sqlite:arch/archive.sqlite", rig.folder().path(), location, nullptr));
        QCOMPARE(archivedRows(location), expected);
    }

    // A NUL inside a day-file line: the line is stored with the NUL as a blank (as the collector
    // writes it), the rest of the day with it; only a line that is no sample is skipped, by name.
    void oddByteInADayFileLine_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("import");
        QTest::newRow("import, sqlite") << "sqlite" << true;
        QTest::newRow("import, postgresql") << "postgresql" << true;
        QTest::newRow("catch-up, sqlite") << "sqlite" << false;
        QTest::newRow("catch-up, postgresql") << "postgresql" << false;
    }
    void oddByteInADayFileLine()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QFETCH(bool, import);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        ArchiveLocation location;
        const QString setting = settingFor(backend, location);
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\narchive=" + setting.toUtf8() + "\n"));
        if (!import && QStandardPaths::findExecutable("faketime").isEmpty())
            SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
        // The catch-up's run is at noon of that day: run in the first minutes after midnight,
        // its own sample would share the odd line's minute and leave that line unnamed.
        const QDate day(2026, 3, 2);
        const QByteArray date = day.toString("MM-dd-yyyy").toUtf8();
        const QByteArray lines = date + ";00:01;lic01;40;3;37;abauer bchen\r\n" + date
            + QByteArray(";00:02;lic01;40;4;36;ab\0auer bchen\r\n", 36) + date
            + QByteArray(";00:03;li\0c01;40;5;35;cdiaz\r\n", 29) + date + ";00:04;lic01;40;x;35;bad count\r\n";
        const QString dayFile = ProgramFolder(rig.folder().path()).dayFile(day);
        QVERIFY(rig.folder().writeFile("data/" + QFileInfo(dayFile).fileName(), lines));
        const QString name = QFileInfo(dayFile).fileName();
        if (import) {
            QProcess p;
            rig.start(p, {"--import"});
            QVERIFY(p.waitForFinished(120000));
            const QByteArray out = p.readAllStandardOutput();
            QCOMPARE(p.exitCode(), 0);
            QVERIFY2(out.startsWith("imported 3 sample(s) from 1 file(s); skipped 1 line(s)"), out);
            QVERIFY2(out.contains(name.toUtf8() + " line 4: count is not a number"), out);
        } else {
            QCOMPARE(rig.runAt("2026-03-02 12:00:00"), 0);
            QVERIFY2(logOf(rig).contains("warning: not archived, not a sample: " + name.toUtf8()
                                         + " line 4: count is not a number"), logOf(rig));
        }
        QVector<ArchiveSample> rows = archivedRows(location);
        QVERIFY(rows.size() >= 3);
        const auto at = [&day](int minute) { return naiveTime(day, QTime(0, minute)); };
        QCOMPARE(rows[0], (ArchiveSample{"li c01", at(3), 40, 5, 35, "cdiaz"}));
        QCOMPARE(rows[1], (ArchiveSample{"lic01", at(1), 40, 3, 37, "abauer bchen"}));
        QCOMPARE(rows[2], (ArchiveSample{"lic01", at(2), 40, 4, 36, "ab auer bchen"}));
    }

};

QTEST_GUILESS_MAIN(TestArchiveOutages)
#include "tst_archiveoutages.moc"
