// The real seatwatchd as a process: its command line and settings checks, many simulated hosts
// at once, a hung licence command beside working ones, a reload by SIGHUP (a host added, a bad
// file refused) and an end by SIGTERM that keeps every sample taken. The service's clock runs
// ten times as fast (libfaketime), so its periods and timeouts pass in a fraction of a second.
#include "CiSkip.h"
#include "ProcessProbe.h"
#include "ServiceRig.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

class TestSeatwatchd : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void settingsRefused_data();
    void settingsRefused();
    void manyHostsThenTerm();
    void hungHostBesideWorkingOnes();
    void reloadBySighup();
};

namespace {

// Every line of a day file is whole: a sample line ended by CR LF, nothing after the last.
bool wholeLines(const QByteArray &day)
{
    const QList<QByteArray> lines = day.split('\n');
    if (lines.size() < 2 || !lines.last().isEmpty())
        return false;
    return std::all_of(lines.cbegin(), lines.cend() - 1,
                       [](const QByteArray &l) { return l.endsWith('\r') && l.count(';') >= 5; });
}

bool ended(QProcess &p, int ms)
{
    return p.state() == QProcess::NotRunning || p.waitForFinished(ms);
}

} // namespace

void TestSeatwatchd::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: seatwatchd [options]" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "seatwatchd " << "";
    QTest::newRow("no action") << QStringList() << 1 << "" << "give exactly one of";
    QTest::newRow("unknown option") << QStringList{"--daemonize"} << 1 << "" << "Usage: seatwatchd";
    QTest::newRow("missing settings file") << QStringList{"--check-config", "/nonexistent/sw.conf"} << 2 << ""
                                           << "/nonexistent/sw.conf";
}

void TestSeatwatchd::commandLine()
{
    QFETCH(QStringList, arguments);
    ServiceRig rig;
    rig.start(arguments);
    QVERIFY(rig.process().waitForFinished(10000));
    QCOMPARE(rig.process().exitStatus(), QProcess::NormalExit);
    QTEST(rig.process().exitCode(), "exitCode");
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    const QString out = QString::fromUtf8(rig.process().readAllStandardOutput());
    const QString err = rig.log();
    QVERIFY2(out.contains(stdoutHas), qPrintable(out));
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
}

void TestSeatwatchd::settingsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("valid, idle") << QByteArray() << "";
    QTest::newRow("unknown key") << QByteArray("[host a]\ncolour=red\n") << "line 5: unknown key \"colour\"";
    QTest::newRow("host twice") << QByteArray("[host a]\n[host a]\n") << "line 5: host \"a\" is named twice";
    QTest::newRow("wide address without users and TLS")
        << QByteArray("listen=0.0.0.0:9731\n") << "needs web_users=, tls_cert=, tls_key=";
}

// --check-config and --config refuse a file alike, with exit 2 and the line; --config starts nothing.
void TestSeatwatchd::settingsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    for (const QString &action : {QStringLiteral("--check-config"), QStringLiteral("--config")}) {
        ServiceRig rig;
        QVERIFY(rig.writeSettings(rig.globals() + text));
        rig.start({action, rig.settingsFile()});
        if (reason.isEmpty() && action == QLatin1String("--config")) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("no [host NAME] section: running idle")), 20000);
            rig.signal(SIGTERM);
            QVERIFY(ended(rig.process(), 10000));
            QCOMPARE(rig.process().exitCode(), 0);
            continue;
        }
        QVERIFY(rig.process().waitForFinished(10000));
        QCOMPARE(rig.process().exitCode(), reason.isEmpty() ? 0 : 2);
        QVERIFY2(rig.log().contains(reason), qPrintable(rig.log()));
        if (!reason.isEmpty()) {
            QVERIFY2(rig.log().contains(rig.settingsFile()), qPrintable(rig.log()));
            QVERIFY(!QFileInfo::exists(rig.dataFolder()));
        }
    }
}

// Twenty simulated hosts at the shortest period, each into its own folder; SIGTERM then ends the
// service within 5 s, every line it wrote whole.
void TestSeatwatchd::manyHostsThenTerm()
{
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 10);
    QByteArray hosts;
    QStringList folders;
    for (int i = 0; i < 20; ++i) {
        const QByteArray name = "lic " + QByteArray::number(i) + (i == 0 ? "/../.." : "");
        hosts += "[host " + name + "]\nmode=simulate\nperiod=5\n";
        folders << QString::fromLatin1(QByteArray(name).replace(' ', "%20").replace('/', "%2F"));
    }
    QVERIFY(rig.writeSettings(rig.globals() + "max_parallel=4\n" + hosts));
    rig.startService();
    for (const QString &folder : std::as_const(folders))
        QTRY_VERIFY2_WITH_TIMEOUT(rig.dayLines(folder) >= 2, qPrintable(folder + QLatin1Char('\n') + rig.log()), 30000);
    QVERIFY(!QFileInfo::exists(QDir(rig.dataFolder()).filePath(QStringLiteral("../curData")))); // nothing climbed out
    QElapsedTimer clock;
    clock.start();
    rig.signal(SIGTERM);
    QVERIFY(ended(rig.process(), 10000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rig.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(rig.process().exitCode(), 0);
    for (const QString &folder : std::as_const(folders)) {
        const QByteArray day = rig.dayFile(folder);
        QVERIFY2(wholeLines(day), day.constData());
        QVERIFY(day.contains(";lic "));
    }
    QVERIFY2(!rig.log().contains(QLatin1String("error")), qPrintable(rig.log()));
}

// A licence command that hangs (with a child of its own) is ended at its timeout with its child;
// its next turn, due while it still hangs, is skipped and logged; the other hosts keep their period.
void TestSeatwatchd::hungHostBesideWorkingOnes()
{
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 10);
    const QByteArray report = rig.writeReportScript(QStringLiteral("report"), 3);
    const QByteArray hung = rig.writeScript(QStringLiteral("hung"), "sleep 300 & echo $! > \"$0.child\"\nwait");
    QVERIFY(rig.writeSettings(rig.globals() + "[host slow]\ncommand=" + hung + "\ntimeout=7\nperiod=5\n"
                              + "[host fast1]\ncommand=" + report + "\nperiod=5\n"
                              + "[host fast2]\ncommand=" + report + "\nperiod=5\n"));
    rig.startService();
    QTRY_VERIFY2_WITH_TIMEOUT(rig.log().contains(QLatin1String("host slow: warning: sample skipped: the one before is still running")),
                              qPrintable(rig.log()), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(rig.log().contains(QLatin1String("host slow: error 3: licence command")), qPrintable(rig.log()),
                              30000);
    QVERIFY2(rig.log().contains(QLatin1String("timed out after 7 s")), qPrintable(rig.log()));
    QFile childFile(rig.path(QStringLiteral("bin/hung.child")));
    QVERIFY(childFile.open(QIODevice::ReadOnly));
    const qint64 child = childFile.readAll().trimmed().toLongLong();
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(child), 10000);
    // Meanwhile the others were sampled on time: two lines at least while the slow one hung.
    QVERIFY2(rig.dayLines(QStringLiteral("fast1")) >= 2, rig.dayFile(QStringLiteral("fast1")).constData());
    QVERIFY(rig.dayLines(QStringLiteral("fast2")) >= 2);
    QVERIFY(rig.dayFile(QStringLiteral("fast1")).contains(";fast1;10;3;7;user0 user1 user2\r\n"));
    QCOMPARE(rig.dayLines(QStringLiteral("slow")), 0);
    rig.signal(SIGTERM);
    QVERIFY(ended(rig.process(), 10000));
    QCOMPARE(rig.process().exitCode(), 0);
}

// SIGHUP reads the file again: a host added is sampled, a file refused keeps the old settings,
// a host taken out stops (its hung command ended).
void TestSeatwatchd::reloadBySighup()
{
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 10);
    QVERIFY(rig.writeSettings(rig.globals() + "[host first]\nmode=simulate\nperiod=5\n"));
    rig.startService();
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("first")) >= 1, 20000);
    QVERIFY(rig.writeSettings(rig.globals() + "[host first]\nmode=simulate\nperiod=5\n[host second]\nmode=simulate\nperiod=5\n"));
    rig.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("second")) >= 1, 20000);
    QVERIFY(rig.log().contains(QLatin1String("settings reloaded: 2 host(s)")));

    QVERIFY(rig.writeSettings(rig.globals() + "[host first]\nperiod=1\n"));
    rig.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("settings not reloaded, the old ones stay")), 20000);
    QVERIFY(rig.log().contains(QLatin1String("line 5: period \"1\"")));
    const int before = rig.dayLines(QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("second")) > before, 20000); // still sampled
    QCOMPARE(rig.process().state(), QProcess::Running);

    // A host taken out stops; one whose command hangs is ended with it.
    const QByteArray hung = rig.writeScript(QStringLiteral("hung"), "echo $$ > \"$0.pid\"\nexec sleep 600");
    QVERIFY(rig.writeSettings(rig.globals() + "[host second]\nmode=simulate\nperiod=5\n[host third]\ncommand=" + hung
                              + "\ntimeout=600\nperiod=5\n"));
    rig.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("host first: notice: no longer in the settings")), 20000);
    QFile pidFile(rig.path(QStringLiteral("bin/hung.pid")));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile.fileName()).size() > 0, 20000);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 hungPid = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(processRuns(hungPid));
    QVERIFY(rig.writeSettings(rig.globals() + "[host second]\nmode=simulate\nperiod=5\n"));
    rig.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("host third: notice: no longer in the settings")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(hungPid), 10000);
    const int firstLines = rig.dayLines(QStringLiteral("first"));
    const int secondLines = rig.dayLines(QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("second")) >= secondLines + 2, 20000);
    QCOMPARE(rig.dayLines(QStringLiteral("first")), firstLines);
    rig.signal(SIGTERM);
    QVERIFY(ended(rig.process(), 10000));
    QCOMPARE(rig.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSeatwatchd)
#include "tst_seatwatchd.moc"
