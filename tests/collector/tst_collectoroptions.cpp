// getLicData's command line as parseCollectorArguments reads it: today's spellings, today's
// reasons for a bad value, --help and --version, and --import with its optional folder.
#include "collector/CollectorOptions.h"
#include "util/AboutTexts.h"

#include <QTest>

using namespace seatwatch;

class TestCollectorOptions : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void reportAndImport_data();
    void reportAndImport();
    void refused_data();
    void refused();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageNamesEveryOption();
    void monthlyReport();
};

void TestCollectorOptions::numbers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("backfill");
    QTest::addColumn<uint>("seed");

    QTest::newRow("none") << QStringList() << 1 << -1 << 1u;
    QTest::newRow("all") << QStringList{"--backfill", "30", "--seed", "4294967295", "--repeat", "200"} << 200 << 30
                         << 4294967295u;
    QTest::newRow("backfill zero days: today only") << QStringList{"--backfill", "0"} << 1 << 0 << 1u;
    QTest::newRow("limits") << QStringList{"--repeat", "100000", "--backfill", "366", "--seed", "0"} << 100000 << 366
                            << 0u;
    QTest::newRow("given twice: the later wins") << QStringList{"--repeat", "3", "--repeat", "4"} << 4 << -1 << 1u;
    QTest::newRow("value after =") << QStringList{"--repeat=7"} << 7 << -1 << 1u;
}

void TestCollectorOptions::numbers()
{
    QFETCH(QStringList, arguments);
    CollectorOptions options;
    QString error;
    QVERIFY2(parseCollectorArguments(arguments, options, &error), qPrintable(error));
    QTEST(options.repeat, "repeat");
    QTEST(options.backfillDays, "backfill");
    QTEST(uint(options.seed), "seed");
    QVERIFY(!options.help && !options.version && !options.report && !options.import);
}

void TestCollectorOptions::reportAndImport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("report");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("import");
    QTest::addColumn<QString>("folder");

    const int text = int(ReportFormat::Text);
    QTest::newRow("report, today as text") << QStringList{"--report"} << true << QDate() << text << false << "";
    QTest::newRow("report of a date as csv") << QStringList{"--report", "--date", "2026-12-05", "--format", "csv"}
                                             << true << QDate(2026, 12, 5) << int(ReportFormat::Csv) << false << "";
    QTest::newRow("options before --report") << QStringList{"--format", "json", "--date", "2026-02-28", "--report"}
                                             << true << QDate(2026, 2, 28) << int(ReportFormat::Json) << false << "";
    QTest::newRow("import, data folder") << QStringList{"--import"} << false << QDate() << text << true << "";
    QTest::newRow("import, a folder") << QStringList{"--import", "/srv/old days"} << false << QDate() << text << true
                                      << "/srv/old days";
    QTest::newRow("import, folder first") << QStringList{"old", "--import"} << false << QDate() << text << true
                                          << "old";
    QTest::newRow("import, folder then a number") << QStringList{"--import", "old", "--seed", "3"} << false << QDate()
                                                  << text << true << "old";
    QTest::newRow("import, a folder starting with a dash") << QStringList{"--import", "--", "-old"} << false
                                                           << QDate() << text << true << "-old";
}

void TestCollectorOptions::reportAndImport()
{
    QFETCH(QStringList, arguments);
    CollectorOptions options;
    QString error;
    QVERIFY2(parseCollectorArguments(arguments, options, &error), qPrintable(error));
    QTEST(options.report, "report");
    QTEST(options.reportDate, "date");
    QTEST(int(options.reportFormat), "format");
    QTEST(options.import, "import");
    QTEST(options.importFolder, "folder");
}

void TestCollectorOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown option") << QStringList{"--fast"} << "unknown argument \"--fast\"";
    QTest::newRow("unknown option with a value") << QStringList{"--seed", "2", "--fast=yes"}
                                                 << "unknown argument \"--fast=yes\"";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "unknown argument \"-x\"";
    QTest::newRow("a word without --import") << QStringList{"now"} << "unknown argument \"now\"";
    QTest::newRow("two folders") << QStringList{"--import", "a", "b"} << "unknown argument \"b\"";
    QTest::newRow("missing number") << QStringList{"--repeat"} << "--repeat needs a number in 1..100000";
    QTest::newRow("option for a number") << QStringList{"--repeat", "--seed", "3"}
                                         << "--repeat needs a number in 1..100000";
    QTest::newRow("no samples") << QStringList{"--repeat", "0"} << "--repeat needs a number in 1..100000";
    QTest::newRow("not a number") << QStringList{"--repeat", "5x"} << "--repeat needs a number in 1..100000";
    QTest::newRow("negative days") << QStringList{"--backfill", "-2"} << "--backfill needs a number in 0..366";
    QTest::newRow("too many days") << QStringList{"--backfill", "367"} << "--backfill needs a number in 0..366";
    QTest::newRow("seed too large") << QStringList{"--seed", "4294967296"} << "--seed needs a number in 0..4294967295";
    QTest::newRow("no such day") << QStringList{"--report", "--date", "2026-02-30"}
                                 << "--date needs a date YYYY-MM-DD, not \"2026-02-30\"";
    QTest::newRow("date without its zeros") << QStringList{"--report", "--date", "2026-2-3"}
                                            << "--date needs a date YYYY-MM-DD, not \"2026-2-3\"";
    QTest::newRow("missing date") << QStringList{"--report", "--date"} << "--date needs a date YYYY-MM-DD, not \"\"";
    QTest::newRow("unknown format") << QStringList{"--report", "--format", "xml"}
                                    << "--format needs text, csv, json or html, not \"xml\"";
    QTest::newRow("date without --report") << QStringList{"--date", "2026-12-05"}
                                           << "--date, --format, --month and --output go with --report";
    QTest::newRow("format without --report") << QStringList{"--format", "csv"}
                                             << "--date, --format, --month and --output go with --report";
    QTest::newRow("month without --report") << QStringList{"--month", "2026-12"}
                                            << "--date, --format, --month and --output go with --report";
    QTest::newRow("no such month") << QStringList{"--report", "--month", "2026-13"}
                                   << "--month needs a month YYYY-MM, not \"2026-13\"";
    QTest::newRow("month as a date") << QStringList{"--report", "--month", "2026-12-01"}
                                     << "--month needs a month YYYY-MM, not \"2026-12-01\"";
    QTest::newRow("html of a day") << QStringList{"--report", "--format", "html"}
                                   << "--output and --format html go with --month";
    QTest::newRow("output of a day") << QStringList{"--report", "--output", "day.txt"}
                                     << "--output and --format html go with --month";
    QTest::newRow("a day and a month") << QStringList{"--report", "--month", "2026-12", "--date", "2026-12-05"}
                                       << "--date and --month name different reports: give one";
    QTest::newRow("a flag given a value") << QStringList{"--report=yes"} << "Unexpected value after '--report'.";
    QTest::newRow("--migrate with --import") << QStringList{"--migrate", "--import"} << "--migrate goes alone";
    QTest::newRow("--migrate with --report") << QStringList{"--report", "--migrate"} << "--migrate goes alone";
}

void TestCollectorOptions::refused()
{
    QFETCH(QStringList, arguments);
    CollectorOptions options;
    options.repeat = 42;
    QString error;
    QVERIFY(!parseCollectorArguments(arguments, options, &error));
    QTEST(error, "reason");
    QCOMPARE(options.repeat, 42); // left untouched
}

void TestCollectorOptions::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");

    QTest::newRow("--help") << QStringList{"--help"} << true << false;
    QTest::newRow("-h") << QStringList{"-h"} << true << false;
    QTest::newRow("-?") << QStringList{"-?"} << true << false;
    QTest::newRow("--version") << QStringList{"--version"} << false << true;
    QTest::newRow("-v") << QStringList{"-v"} << false << true;
    // Asked for help, the rest is not judged: the user is about to read how to write it.
    QTest::newRow("help beside a bad number") << QStringList{"--repeat", "0", "--help"} << true << false;
}

void TestCollectorOptions::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    CollectorOptions options;
    QString error;
    QVERIFY2(parseCollectorArguments(arguments, options, &error), qPrintable(error));
    QTEST(options.help, "help");
    QTEST(options.version, "version");
    QCOMPARE(collectorVersionLine(), QStringLiteral("getLicData ") + about::versionNumbers());
}

void TestCollectorOptions::usageNamesEveryOption()
{
    const QString usage = collectorUsage();
    // Named after the program, not after whichever executable asked (here a test).
    QVERIFY2(usage.startsWith("Usage: getLicData [options] [folder]\n"), qPrintable(usage));
    QVERIFY(usage.endsWith('\n'));
    for (const char *option : {"--repeat <N>", "--seed <N>", "--backfill <N>", "--report", "--date <YYYY-MM-DD>",
                               "--format <text|csv|json|html>", "--month <YYYY-MM>", "--output <FILE>", "--import",
                               "--help", "--version", "folder"})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QVERIFY(!usage.contains("tst_collectoroptions"));
}

void TestCollectorOptions::monthlyReport()
{
    CollectorOptions options;
    QString error;
    QVERIFY2(parseCollectorArguments({"--report", "--month", "2026-02", "--format", "html", "--output", "/tmp/feb report.html"},
                                     options, &error),
             qPrintable(error));
    QVERIFY(options.report);
    QCOMPARE(options.reportMonth, QDate(2026, 2, 1));
    QCOMPARE(options.monthFormat, CapacityReportFormat::Format::Html);
    QCOMPARE(options.reportOutput, QStringLiteral("/tmp/feb report.html"));
    QVERIFY(!options.reportDate.isValid());

    CollectorOptions byDefault;
    QVERIFY(parseCollectorArguments({"--report", "--month", "2026-12"}, byDefault, &error));
    QCOMPARE(byDefault.monthFormat, CapacityReportFormat::Format::Text);
    QVERIFY(byDefault.reportOutput.isEmpty());
    QVERIFY(parseCollectorArguments({"--report", "--format", "json"}, byDefault, &error));
    QVERIFY(!byDefault.reportMonth.isValid()); // the daily report, as before
    QCOMPARE(byDefault.reportFormat, ReportFormat::Json);
}

QTEST_GUILESS_MAIN(TestCollectorOptions)
#include "tst_collectoroptions.moc"
