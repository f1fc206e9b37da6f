#include "collector/LicReportParser.h"

#include <QFile>
#include <QTest>

using namespace seatwatch;

class TestLicReportParser : public QObject {
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void failureLeavesReportUntouched();
    void boundedFields_data();
    void boundedFields();
    void userRowShapes_data();
    void userRowShapes();
};

namespace {

QString fixture(const QString &name)
{
    QFile file(QFINDTESTDATA("../fixtures/reports/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

void TestLicReportParser::reports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("available");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("errorPart"); // part of the reason for a failure

    QTest::newRow("zero users") << "zero_users.txt" << true << "lichost01" << 25 << 0 << 25 << QStringList()
                                << QString();
    QTest::newRow("many users, priorities, one minute")
        << "many_users.txt" << true << "lichost01" << 25 << 12 << 13
        << QStringList{"abauer", "bchen", "cdiaz", "dedwards", "efischer", "fgarcia", "ghansen", "hito",
                       "ijansen", "jkowalski", "klarsen", "lmeyer"}
        << QString();
    QTest::newRow("several licence rows are summed, users named once")
        << "several_rows.txt" << true << "lichost01" << 25 << 4 << 21 << QStringList{"abauer", "bchen", "cdiaz"}
        << QString();
    QTest::newRow("odd spacing, tabs, CR LF, short time")
        << "odd_spacing.txt" << true << "lic host 02" << 7 << 2 << 5 << QStringList{"zoe.m", "x_y"} << QString();
    QTest::newRow("missing count") << "missing_counts.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                   << "lacks the available count";
    QTest::newRow("error text instead of a report") << "garbage.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                                    << "no licence server host";
    QTest::newRow("torn user row") << "bad_user_row.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                   << "line 10: not a user row";
    QTest::newRow("count beyond 16 bits") << "out_of_range.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                          << "\"40000\" is not a number in 0..32767";
    QTest::newRow("incomplete second row") << "incomplete_row.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                           << "incomplete licence row";
    QTest::newRow("sum beyond 16 bits") << "sum_overflow.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                        << "add up to 40000";
    QTest::newRow("no host line") << "no_host.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                  << "no licence server host";
}

void TestLicReportParser::reports()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    const QString text = fixture(file);
    QVERIFY2(!text.isEmpty(), qPrintable(file));
    LicReport report;
    QString error;
    QCOMPARE(parseLicReport(text, report, &error), ok);
    if (!ok) {
        QFETCH(QString, errorPart);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        return;
    }
    QVERIFY(error.isEmpty());
    QTEST(report.host, "host");
    QTEST(int(report.maxLicenses), "maximum");
    QTEST(int(report.currentUsers), "current");
    QTEST(int(report.availableLicenses), "available");
    QTEST(report.users, "users");
}

void TestLicReportParser::failureLeavesReportUntouched()
{
    LicReport report;
    report.host = QStringLiteral("before");
    report.currentUsers = 3;
    QString error;
    QVERIFY(!parseLicReport(QString(), report, &error));
    QVERIFY(!parseLicReport(fixture("bad_user_row.txt"), report, &error));
    QCOMPARE(report.host, QStringLiteral("before"));
    QCOMPARE(int(report.currentUsers), 3);
    QVERIFY(report.users.isEmpty());
}

namespace {

QString generatedReport(const QString &host, const QStringList &users)
{
    QString r = QStringLiteral("License server on host \"%1\".\nMaximum active users allowed: 25\n"
                               "Current active users: 2\nAvailable licenses: 23\nACTIVE users:\n")
                    .arg(host);
    for (const QString &u : users)
        r += u + QStringLiteral(" none 30 minutes (at 09:30)\n");
    return r;
}

} // namespace

void TestLicReportParser::boundedFields_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("errorPart");

    QStringList repeated; // a long table naming few users again and again, first come first listed
    for (int i = 0; i < 20000; ++i)
        repeated << QStringLiteral("u%1").arg(i % 3 == 0 ? 2 : i % 2);
    const QString longest = QString(255, 'a');
    QTest::newRow("255-byte host is a host") << QString(255, 'h') << QStringList{"abauer"} << true
                                             << QStringList{"abauer"} << 0 << "";
    QTest::newRow("256-byte host is not") << QString(256, 'h') << QStringList{"abauer"} << false << QStringList() << 0
                                          << "longer than 255 bytes: \"hhhh";
    QTest::newRow("128 two-byte letters are 256 bytes") << QString(128, QChar(0xfc)) << QStringList() << false
                                                        << QStringList() << 0 << "longer than 255 bytes";
    QTest::newRow("over-long user name left out") << "lic01" << QStringList{"abauer", longest + "b", longest}
                                                  << true << QStringList{"abauer", longest} << 1 << "";
    QTest::newRow("long table, users once each") << "lic01" << repeated << true << QStringList{"u2", "u1", "u0"} << 0
                                                 << "";
}

void TestLicReportParser::boundedFields()
{
    QFETCH(QString, host);
    QFETCH(QStringList, rows);
    QFETCH(bool, ok);
    LicReport report;
    QString error;
    QCOMPARE(parseLicReport(generatedReport(host, rows), report, &error), ok);
    QFETCH(QString, errorPart);
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    QVERIFY(error.size() < 300);
    QTEST(report.users, "users");
    QTEST(report.skippedUsers, "skipped");
}

void TestLicReportParser::userRowShapes_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "abauer none 30 minutes (at 09:30)" << true;
    QTest::newRow("one minute, seconds, blanks in brackets") << "  abauer\t2   1 minute ( at 9:05:07 )" << true;
    QTest::newRow("long count") << "abauer none 12345678901 minutes (at 09:30)" << true;
    QTest::newRow("unit abbreviated") << "abauer none 30 mins (at 09:30)" << false;
    QTest::newRow("unit in capitals") << "abauer none 30 Minutes (at 09:30)" << false;
    QTest::newRow("count not a number") << "abauer none x minutes (at 09:30)" << false;
    QTest::newRow("no brackets") << "abauer none 30 minutes at 09:30" << false;
    QTest::newRow("time without colon") << "abauer none 30 minutes (at 0930)" << false;
    QTest::newRow("one-digit minutes") << "abauer none 30 minutes (at 09:3)" << false;
    QTest::newRow("three-digit hour") << "abauer none 30 minutes (at 109:30)" << false;
    QTest::newRow("bad seconds") << "abauer none 30 minutes (at 09:30:7)" << false;
    QTest::newRow("priority missing") << "abauer 30 minutes (at 09:30)" << false;
    QTest::newRow("something after") << "abauer none 30 minutes (at 09:30) x" << false;
}

void TestLicReportParser::userRowShapes()
{
    QFETCH(QString, row);
    QFETCH(bool, ok);
    const QString text = QStringLiteral("License server on host \"lic01\".\nMaximum active users allowed: 5\n"
                                        "Current active users: 1\nAvailable licenses: 4\nACTIVE users:\n")
        + row + QLatin1Char('\n');
    LicReport report;
    QString error;
    QCOMPARE(parseLicReport(text, report, &error), ok);
    if (ok)
        QCOMPARE(report.users, QStringList{"abauer"});
    else
        QVERIFY2(error.contains("line 6: not a user row"), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLicReportParser)
#include "tst_licreportparser.moc"
