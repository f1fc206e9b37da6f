#include "TempProgramFolder.h"
#include "data/CollectorSettings.h"

#include <QDir>
#include <QTest>

using namespace seatwatch;

class TestCollectorSettings : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void missingFileGivesDefaults();
    void fileBesideProgramIsRead();
    void alertAndMetricsKeys();
    void archiveAndThresholdComeParsed();
    void badArchiveRefusedByTheOneParser_data();
    void badArchiveRefusedByTheOneParser();
    void workHours_data();
    void workHours();
};

void TestCollectorSettings::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("commandArguments");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("simulate");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("empty text gives defaults") << "" << true << "clearlicense" << QStringList() << 60 << false << "";
    QTest::newRow("every key, comments and blanks")
        << "# licence server\n\n  command = /opt/rational/bin/clearlicense  \r\nhost=lic01\nproduct=ClearCase\n"
           "timeout=5\nmode=live\n"
        << true << "/opt/rational/bin/clearlicense"
        << QStringList{"-lic_host", "lic01", "-product", "ClearCase"} << 5 << false << "";
    QTest::newRow("product alone, value with blanks")
        << "product=Multi Site\n" << true << "clearlicense" << QStringList{"-product", "Multi Site"} << 60 << false
        << "";
    QTest::newRow("simulate, later key wins") << "mode=live\nmode=simulate\n" << true << "clearlicense"
                                              << QStringList() << 60 << true << "";
    QTest::newRow("no equals sign") << "command clearlicense\n" << false << "" << QStringList() << 0 << false
                                    << "line 1: expected key=value";
    QTest::newRow("unknown key") << "# x\ncomand=foo\n" << false << "" << QStringList() << 0 << false
                                 << "line 2: unknown key \"comand\"";
    QTest::newRow("timeout not a number") << "timeout=soon\n" << false << "" << QStringList() << 0 << false
                                          << "timeout \"soon\"";
    QTest::newRow("timeout zero") << "timeout=0\n" << false << "" << QStringList() << 0 << false << "timeout \"0\"";
    QTest::newRow("unknown mode") << "mode=demo\n" << false << "" << QStringList() << 0 << false << "mode \"demo\"";
    QTest::newRow("lone CR line ends") << "# old editor\rtimeout=7\rhost=lic01\r" << true << "clearlicense"
                                       << QStringList{"-lic_host", "lic01"} << 7 << false << "";
    QTest::newRow("host longer than a host name") << "host=" + QString(256, 'h') + "\n" << false << ""
                                                  << QStringList() << 0 << false << "line 1: host name of 256 bytes";
    QTest::newRow("bad value is quoted briefly") << "\n\nmode=" + QString(100000, 'x') << false << ""
                                                 << QStringList() << 0 << false << "(99880 more characters)";
    QTest::newRow("threshold for the window only") << "alert_at=90%\n" << true << "clearlicense" << QStringList()
                                                   << 60 << false << "";
    // The expiry warning (on by default) gives the command something to run for.
    QTest::newRow("alert command for the expiry only") << "alert_command=logger x\n" << true << "clearlicense"
                                                       << QStringList() << 60 << false << "";
    QTest::newRow("alert command with nothing to run for") << "alert_command=logger x\nexpiry_warn_days=0\n" << false
                                                           << "" << QStringList() << 0 << false
                                                           << "alert_command needs alert_at or expiry_warn_days";
    QTest::newRow("expiry days negative") << "expiry_warn_days=-1\n" << false << "" << QStringList() << 0 << false
                                          << "line 1: expiry_warn_days \"-1\" is not a number of days in 0..3660";
    QTest::newRow("expiry days in weeks") << "\nexpiry_warn_days=4w\n" << false << "" << QStringList() << 0 << false
                                          << "line 2: expiry_warn_days \"4w\"";
    QTest::newRow("expiry days past ten years") << "expiry_warn_days=3661\n" << false << "" << QStringList() << 0
                                                << false << "expiry_warn_days \"3661\"";
    QTest::newRow("bad threshold") << "alert_at=lots\nalert_command=logger\n" << false << "" << QStringList() << 0
                                   << false << "line 1: alert_at \"lots\"";
    QTest::newRow("empty metrics file") << "metrics_file=\n" << false << "" << QStringList() << 0 << false
                                        << "metrics_file is empty";
    QTest::newRow("empty command") << "command=\n" << false << "" << QStringList() << 0 << false
                                   << "command is empty";
    QTest::newRow("run deadline zero") << "run_deadline=0\n" << false << "" << QStringList() << 0 << false
                                       << "line 1: run_deadline \"0\" is not a number of seconds in 1..86400";
    QTest::newRow("run deadline in minutes") << "run_deadline=2m\n" << false << "" << QStringList() << 0 << false
                                             << "run_deadline \"2m\"";
    QTest::newRow("catch-up days negative") << "catchup_days=-1\n" << false << "" << QStringList() << 0 << false
                                            << "catchup_days \"-1\" is not a number of days in 0..366";
    QTest::newRow("catch-up days past a year") << "catchup_days=367\n" << false << "" << QStringList() << 0 << false
                                               << "catchup_days \"367\"";
}

void TestCollectorSettings::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    CollectorSettings settings;
    settings.timeoutSeconds = 999; // must stay untouched on failure
    QString error;
    QCOMPARE(parseCollectorSettings(text, ProgramFolder("/prog dir"), settings, &error), ok);
    if (!ok) {
        QFETCH(QString, errorPart);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(settings.timeoutSeconds, 999);
        return;
    }
    QTEST(settings.command, "command");
    QTEST(settings.commandArguments(), "commandArguments");
    QTEST(settings.timeoutSeconds, "timeout");
    QTEST(settings.simulate, "simulate");
}

void TestCollectorSettings::missingFileGivesDefaults()
{
    TempProgramFolder folder;
    CollectorSettings settings;
    settings.command = QStringLiteral("other");
    QString error;
    QVERIFY(readCollectorSettings(folder.path(), settings, &error));
    QCOMPARE(settings.command, QStringLiteral("clearlicense"));
    QCOMPARE(settings.timeoutSeconds, 60);
    QCOMPARE(settings.runDeadlineSeconds, 120);
    QCOMPARE(settings.catchupDays, 7);
    QCOMPARE(settings.expiryWarnDays, 30);
    QVERIFY(parseCollectorSettings("run_deadline=90\ncatchup_days=0\nexpiry_warn_days=0\n", ProgramFolder(folder.path()),
                                   settings, nullptr));
    QCOMPARE(settings.runDeadlineSeconds, 90);
    QCOMPARE(settings.catchupDays, 0);
    QCOMPARE(settings.expiryWarnDays, 0); // off
    QVERIFY(parseCollectorSettings(" expiry_warn_days = 90 \n", ProgramFolder(folder.path()), settings, nullptr));
    QCOMPARE(settings.expiryWarnDays, 90);
}

void TestCollectorSettings::fileBesideProgramIsRead()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", "host=h\xc3\xb4te\ntimeout=2\n"));
    CollectorSettings settings;
    QString error;
    QVERIFY2(readCollectorSettings(folder.path(), settings, &error), qPrintable(error));
    QCOMPARE(settings.host, QString::fromUtf8("h\xc3\xb4te"));
    QCOMPARE(settings.timeoutSeconds, 2);
}

void TestCollectorSettings::alertAndMetricsKeys()
{
    CollectorSettings s;
    QString error;
    QVERIFY2(parseCollectorSettings("alert_at=90%\nalert_command=\"/usr/bin/my notify\" -s \"{host} at {in_use}\"\n"
                                    "metrics_file=/var/lib/prometheus/node-exporter/seatwatch.prom\n",
                                    ProgramFolder("/p"), s, &error),
             qPrintable(error));
    QCOMPARE(s.alertAt.text(), QStringLiteral("90%"));
    QCOMPARE(s.alertCommand, (QStringList{"/usr/bin/my notify", "-s", "{host} at {in_use}"}));
    QCOMPARE(s.metricsFile, QStringLiteral("/var/lib/prometheus/node-exporter/seatwatch.prom"));
}

// Nobody parses archive= or alert_at= again: the values come with the settings.
void TestCollectorSettings::archiveAndThresholdComeParsed()
{
    CollectorSettings s;
    QString error;
    QVERIFY2(parseCollectorSettings("alert_at=23\narchive=sqlite:db/all.sqlite\n", ProgramFolder("/prog dir"), s, &error),
             qPrintable(error));
    QCOMPARE(s.alertAt.text(), QStringLiteral("23"));
    QCOMPARE(s.archiveLocation.kind, ArchiveLocation::Kind::Sqlite);
    QCOMPARE(s.archiveLocation.sqlitePath, QDir::toNativeSeparators("/prog dir/db/all.sqlite"));

    QVERIFY(parseCollectorSettings("host=h\n", ProgramFolder("/prog dir"), s, &error));
    QCOMPARE(s.archiveLocation.kind, ArchiveLocation::Kind::Sqlite); // no archive= line: the default
    QCOMPARE(s.archiveLocation.sqlitePath, ProgramFolder("/prog dir").archiveFile());
    QVERIFY(!s.alertAt.isSet());

    QVERIFY(parseCollectorSettings("archive=postgresql://sw:pw@db:6543/lic\n", ProgramFolder("/p"), s, &error));
    QCOMPARE(s.archiveLocation.kind, ArchiveLocation::Kind::Postgres);
    QCOMPARE(s.archiveLocation.describe(), QStringLiteral("postgresql://sw@db:6543/lic"));
    // The window reads the collector's archive unless viewer_archive= names the viewers' role.
    QCOMPARE(s.viewerArchiveLocation.describe(), QStringLiteral("postgresql://sw@db:6543/lic"));
    QCOMPARE(s.viewerArchiveLocation.user, QStringLiteral("sw"));
    QVERIFY(parseCollectorSettings("viewer_archive=postgresql://viewer@db:6543/lic\narchive=postgresql://sw:pw@db:6543/lic\n",
                                   ProgramFolder("/p"), s, &error));
    QCOMPARE(s.archiveLocation.user, QStringLiteral("sw"));
    QCOMPARE(s.viewerArchiveLocation.user, QStringLiteral("viewer"));
    QCOMPARE(s.viewerArchiveLocation.database, QStringLiteral("lic"));
    QVERIFY(parseCollectorSettings("host=h\n", ProgramFolder("/prog dir"), s, &error));
    QCOMPARE(s.viewerArchiveLocation.sqlitePath, ProgramFolder("/prog dir").archiveFile());
}

void TestCollectorSettings::badArchiveRefusedByTheOneParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // as the collector logged it before the settings carried the location
    QTest::newRow("typo") << "host=h\narchive=sqlit\n"
                          << "getLicData.conf: archive \"sqlit\" is none of sqlite, sqlite:<path>, "
                             "postgresql://user@host/dbname or off";
    QTest::newRow("other database") << "archive=mysql://u:secret@h/db\n"
                                    << "getLicData.conf: archive \"mysql://u:***@h/db\" is none of sqlite, "
                                       "sqlite:<path>, postgresql://user@host/dbname or off";
    QTest::newRow("no file") << "archive=sqlite:\n" << "getLicData.conf: archive \"sqlite:\" names no file";
    QTest::newRow("viewer's typo") << "viewer_archive=sqlit\n"
                                   << "getLicData.conf: viewer_archive \"sqlit\" is none of sqlite, sqlite:<path>, "
                                      "postgresql://user@host/dbname or off";
    QTest::newRow("no database") << "archive=postgresql://u@h/\n"
                                 << "getLicData.conf: archive \"postgresql://u@h/\" is not a "
                                    "postgresql://user[:password]@host[:port]/dbname URI: no database name";
}

void TestCollectorSettings::badArchiveRefusedByTheOneParser()
{
    QFETCH(QString, text);
    CollectorSettings s;
    s.host = QStringLiteral("untouched");
    QString error;
    QVERIFY(!parseCollectorSettings(text, ProgramFolder("/p"), s, &error));
    QTEST(error, "error");
    QCOMPARE(s.host, QStringLiteral("untouched"));
}

void TestCollectorSettings::workHours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("absent: 07:00-19:00") << "" << true << "07:00-19:00" << "";
    QTest::newRow("set, with blanks") << "work_hours = 08:30 - 17:15\n" << true << "08:30-17:15" << "";
    QTest::newRow("to midnight") << "work_hours=06:00-24:00\n" << true << "06:00-24:00" << "";
    QTest::newRow("one digit hour") << "work_hours=7:00-19:00\n" << false << "" << "line 1: work_hours \"7:00-19:00\" is not HH:MM-HH:MM";
    QTest::newRow("minute 60") << "work_hours=07:60-19:00\n" << false << "" << "names no time of day";
    QTest::newRow("past 24:00") << "work_hours=07:00-24:01\n" << false << "" << "names no time of day";
    QTest::newRow("over midnight") << "\nwork_hours=22:00-06:00\n" << false << "" << "line 2: work_hours \"22:00-06:00\" does not start before it ends";
    QTest::newRow("empty span") << "work_hours=09:00-09:00\n" << false << "" << "does not start before it ends";
}

void TestCollectorSettings::workHours()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    CollectorSettings s;
    QString error;
    QCOMPARE(parseCollectorSettings(text, ProgramFolder("/p"), s, &error), ok);
    if (ok) {
        QFETCH(QString, hours);
        QCOMPARE(s.workHours.text(), hours);
    } else {
        QFETCH(QString, errorPart);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestCollectorSettings)
#include "tst_collectorsettings.moc"
