/*
 * Checks parseLicReport, readReportDateTime and readReportDate against fixture files and against
 * report text built in the test. Each data-driven case feeds a whole report to parseLicReport and
 * compares the returned flag, a part of the error text and the LicReport fields: host, the three
 * counts, users, skipped reasons, skippedUsers, the denied and revoked totals, countingSince and
 * the earliest licence expiry. Failures are matched by a substring of the error, so a reason can
 * be reworded around that part. A failed parse must leave the report it was given as it was.
 * Optional totals travel through the data tables as -1 for "unknown".
 */
#include "collector/LicReportParser.h"
#include "collector/ReportDate.h"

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
    void namesWithBlanks_data();
    void namesWithBlanks();
    void userRowShapes_data();
    void userRowShapes();
    void statisticsAndLicences_data();
    void statisticsAndLicences();
    void dateForms_data();
    void dateForms();
};

namespace {

// QFINDTESTDATA looks the path up near the test; an unreadable or missing fixture gives an empty
// string, which reports() turns into a failure naming the file rather than a misleading parse
// error.
QString fixture(const QString &name)
{
    QFile file(QFINDTESTDATA("../fixtures/reports/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// For failing rows host, counts and users are filler: reports() returns after checking errorPart
// and never reads them.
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
    // The accepted range 0..32767 is the positive range of a signed 16-bit value, so 40000 must be
    // refused rather than wrap.
    QTest::newRow("count beyond 16 bits") << "out_of_range.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                          << "\"40000\" is not a number in 0..32767";
    QTest::newRow("incomplete second row") << "incomplete_row.txt" << false << "" << 0 << 0 << 0 << QStringList()
                                           << "incomplete licence row";
    // Each row can be within range while the sum is not; the sum gets its own check and its own
    // reason.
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
    // The flag is compared first, so a parse that wrongly succeeds or fails stops here before any
    // field is read.
    QCOMPARE(parseLicReport(text, report, &error), ok);
    if (!ok) {
        QFETCH(QString, errorPart);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        return;
    }
    // A success must carry no error text; a leftover message from a partial attempt would show up
    // here.
    QVERIFY(error.isEmpty());
    QTEST(report.host, "host");
    QTEST(int(report.maxLicenses), "maximum");
    QTEST(int(report.currentUsers), "current");
    QTEST(int(report.availableLicenses), "available");
    QTEST(report.users, "users");
    // Every fixture that parses is expected to parse cleanly; the join only builds a readable
    // failure message.
    QVERIFY2(report.skipped.isEmpty(), qPrintable(report.skipped.join(" | ")));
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

// The counts are fixed at 25, 2 and 23 whatever number of rows is passed; boundedFields sends up
// to 20000 rows and still expects success, so this test looks only at host and user limits.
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

// Limits are in encoded bytes, not characters: 128 copies of U+00FC take two bytes each in UTF-8,
// 256 bytes in all, and fail just as 256 ASCII letters do.
void TestLicReportParser::boundedFields_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("errorPart");

    QStringList repeated; // a long table naming few users again and again, first come first listed
    // Trace: i=0 gives u2, i=1 gives u1, i=2 gives u0, then the pattern repeats, so the first
    // three rows fix the order u2, u1, u0 and the other 19997 add nothing.
    for (int i = 0; i < 20000; ++i)
        repeated << QStringLiteral("u%1").arg(i % 3 == 0 ? 2 : i % 2);
    // 255 bytes is the longest name kept; the same name plus "b" is 256 bytes and is dropped.
    const QString longest = QString(255, 'a');
    QTest::newRow("255-byte host is a host") << QString(255, 'h') << QStringList{"abauer"} << true
                                             << QStringList{"abauer"} << 0 << "";
    // The error quotes the start of the host, yet boundedFields still requires it to stay under
    // 300 characters for a 256-byte host.
    QTest::newRow("256-byte host is not") << QString(256, 'h') << QStringList{"abauer"} << false << QStringList() << 0
                                          << "longer than 255 bytes: \"hhhh";
    QTest::newRow("128 two-byte letters are 256 bytes") << QString(128, QChar(0xfc)) << QStringList() << false
                                                        << QStringList() << 0 << "longer than 255 bytes";
    // The over-long name is not fatal: it is left out of users, counted once in skippedUsers, and
    // the 255-byte name after it is kept.
    QTest::newRow("over-long user name left out") << "lic01" << QStringList{"abauer", longest + "b", longest}
                                                  << true << QStringList{"abauer", longest} << 1 << "";
    QTest::newRow("long table, users once each") << "lic01" << repeated << true << QStringList{"u2", "u1", "u0"} << 0
                                                 << "";
}

// errorPart is empty for the rows that succeed, and every string contains the empty string, so the
// same check serves both outcomes.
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
    // Bounds the message length so a huge host or row cannot blow up the log line it ends up in.
    QVERIFY(error.size() < 300);
    // Users and skippedUsers are compared even after a failure; the data expects them empty and 0
    // there, as in a fresh LicReport.
    QTEST(report.users, "users");
    QTEST(report.skippedUsers, "skipped");
}

// A name with blanks costs nothing: read from the right, each run of white space written as
// one "_", said among the parts skipped (logged once a day). "john_doe" and "john doe" are then
// one user.
void TestLicReportParser::namesWithBlanks_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("users");
    const QStringList one{"anna", "john_doe"};
    // The trailing fields (priority, count, unit, bracketed time) are taken from the right, so
    // what is left over, "john doe", becomes the name.
    QTest::newRow("blank") << "john doe  none  40 minutes (at 10:29:07)" << one;
    QTest::newRow("tab") << "john\tdoe none 40 minutes (at 10:29)" << one;
    // U+00A0 and U+0085 are treated as blanks too; each still becomes a single "_".
    QTest::newRow("no-break space") << QString::fromUtf8("john\u00a0doe none 40 minutes (at 10:29)") << one;
    QTest::newRow("next line") << QString(QStringLiteral("john") + QChar(0x85) + QStringLiteral("doe none 40 minutes (at 10:29)"))
                               << one;
    // Blank, tab and no-break space in a row collapse to one "_"; the row also uses a numeric
    // priority and the singular "minute".
    QTest::newRow("a run of them") << QString::fromUtf8("john \t\u00a0doe 2 1 minute (at 10:29)") << one;
    // Brackets are part of the name, so "john_(doe)" is a user of its own and the later john_doe
    // row adds a third.
    QTest::newRow("brackets in the name") << "john (doe) none 40 minutes (at 10:29)"
                                          << QStringList{"anna", "john_(doe)", "john_doe"};
}

// The tested row sits between anna and a john_doe row, so a merged name must match john_doe and be
// listed once, in first-seen order.
void TestLicReportParser::namesWithBlanks()
{
    QFETCH(QString, row);
    QFETCH(QStringList, users);
    const QString text = QStringLiteral("License server on host \"lic01\".\nMaximum active users allowed: 5\n"
                                        "Current active users: 3\nAvailable licenses: 2\nACTIVE users:\n"
                                        "anna none 30 minutes (at 09:30)\n")
        + row + QStringLiteral("\njohn_doe none 5 minutes (at 10:31)\n");
    LicReport report;
    QString error;
    QVERIFY2(parseLicReport(text, report, &error), qPrintable(error));
    QCOMPARE(report.users, users);
    // One entry only: the blanks are reported for the tested row and nothing else in the report is
    // skipped.
    QCOMPARE(report.skipped.size(), 1);
    // users.at(1) is the name the tested row was written as, e.g. "john_doe" or "john_(doe)".
    QVERIFY2(report.skipped.first().endsWith(QStringLiteral("has blanks in the name: written as ") + users.at(1)),
             qPrintable(report.skipped.first()));
}

void TestLicReportParser::userRowShapes_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "abauer none 30 minutes (at 09:30)" << true;
    QTest::newRow("one minute, seconds, blanks in brackets") << "  abauer\t2   1 minute ( at 9:05:07 )" << true;
    // The count has 11 digits, past the 32-bit range, and the row is still expected to be
    // accepted.
    QTest::newRow("long count") << "abauer none 12345678901 minutes (at 09:30)" << true;
    // The unit must be exactly "minute" or "minutes" in lower case; "mins" and "Minutes" both
    // fail.
    QTest::newRow("unit abbreviated") << "abauer none 30 mins (at 09:30)" << false;
    QTest::newRow("unit in capitals") << "abauer none 30 Minutes (at 09:30)" << false;
    QTest::newRow("count not a number") << "abauer none x minutes (at 09:30)" << false;
    QTest::newRow("no brackets") << "abauer none 30 minutes at 09:30" << false;
    // Accepted times are hour:minute with an optional :seconds, minutes and seconds two digits and
    // the hour one or two.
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

namespace {

const char headOfReport[] = "License server on host \"lic01\".\nMaximum active users allowed: 25\n"
                            "Current active users: 1\nAvailable licenses: 24\n\nACTIVE users:\n"
                            "User Priority Time-out in\nabauer none 30 minutes (at 09:30)\n\n";

const char licencesHeading[] = "LICENSES:\n  Max-Users  Expires    Password [status]\n";

} // namespace

void TestLicReportParser::statisticsAndLicences_data()
{
    QTest::addColumn<QString>("text");
    // -1 marks an absent optional total, told apart from a real 0.
    QTest::addColumn<qint64>("denied"); // -1: unknown
    QTest::addColumn<qint64>("revoked");
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<bool>("expiryKnown");
    QTest::addColumn<QDate>("earliestExpiry");
    QTest::addColumn<QStringList>("skippedParts"); // one part per reason, in order

    const QString head = QString::fromLatin1(headOfReport);
    const QString heading = QString::fromLatin1(licencesHeading);
    const QDateTime dec7(QDate(2026, 12, 7), QTime(8, 0));
    const QDateTime none;

    // No statistics block means the totals are unknown, not zero, and countingSince stays invalid.
    QTest::newRow("absent block: unknown, not 0") << head << qint64(-1) << qint64(-1) << none << false << QDate()
                                                  << QStringList();
    QTest::newRow("block as the command writes it")
        << head + "License Usage Statistics:\n    0 licenses revoked since Mon Dec 07 2026 08:00:00.\n"
                  "    3 licenses denied since Mon Dec 07 2026 08:00:00.\n"
        << qint64(3) << qint64(0) << dec7 << false << QDate() << QStringList();
    // The totals are found wherever they stand, even before the host line and without the heading.
    QTest::newRow("reordered: totals before the host, no heading")
        << "    3 licenses denied since Mon Dec 07 2026 08:00:00.\n" + head
               + "0 licenses revoked since Mon Dec 07 2026 08:00:00.\n"
        << qint64(3) << qint64(0) << dec7 << false << QDate() << QStringList();
    // chopped(1) drops the final blank line so the total follows the user row directly; the date
    // without weekday or seconds still reads as dec7.
    QTest::newRow("totals right below the user rows")
        << head.chopped(1) + "12 licenses denied since Dec 07 2026 08:00\n" << qint64(12) << qint64(-1) << dec7
        << false << QDate() << QStringList();
    QTest::newRow("odd spacing, tabs, blank lines, capitals, one licence")
        << head + "\n\n  License  Usage Statistics :\n\n\t12\tlicenses   DENIED  since  Mon  Dec  07  2026 08:00:00 .\r\n"
                  "\n\n 1 license revoked since   Mon Dec 07 2026 08:00:00\n"
        << qint64(12) << qint64(1) << dec7 << false << QDate() << QStringList();
    // A date without a time counts from midnight of that day.
    QTest::newRow("since a day only: midnight")
        << head + "License Usage Statistics:\n0 licenses denied since Mon Dec 07 2026.\n" << qint64(0) << qint64(-1)
        << QDateTime(QDate(2026, 12, 7), QTime(0, 0)) << false << QDate() << QStringList();
    // The totals name only the day; the Running since line on that same day supplies 13:45:10.
    QTest::newRow("restart: Running since gives the time of the day named")
        << head + "License Usage Statistics:\nRunning since Tue Dec 08 2026 13:45:10.\n"
                  "    0 licenses denied since Tue Dec 08 2026.\n    0 licenses revoked since Tue Dec 08 2026.\n"
        << qint64(0) << qint64(0) << QDateTime(QDate(2026, 12, 8), QTime(13, 45, 10)) << false << QDate()
        << QStringList();
    QTest::newRow("Running since stands in for totals without a time")
        << head + "License server running since Tue Dec 08 2026 13:45:10\n    2 licenses denied.\n" << qint64(2)
        << qint64(-1) << QDateTime(QDate(2026, 12, 8), QTime(13, 45, 10)) << false << QDate() << QStringList();
    // The totals carry their own time, 08:00, which beats the Running since time of 07:00.
    QTest::newRow("the totals' own time wins over Running since")
        << head + "Running since Mon Dec 07 2026 07:00:00.\n5 licenses denied since Mon Dec 07 2026 08:00:00.\n"
        << qint64(5) << qint64(-1) << dec7 << false << QDate() << QStringList();
    // Unreadable statistics lines do not fail the parse: the totals stay unknown and each reason
    // is kept with its line number, here 11 and 12.
    QTest::newRow("unreadable block: still a sample, reasons kept")
        << head + "License Usage Statistics:\n    x licenses denied since Mon Dec 07 2026.\n"
                  "    statistics not available\n"
        << qint64(-1) << qint64(-1) << none << false << QDate()
        << QStringList{"line 11: denied total \"x\" is not a number", "line 12: statistics line not understood"};
    QTest::newRow("heading with nothing under it")
        << head + "License Usage Statistics:\n\n" << qint64(-1) << qint64(-1) << none << false << QDate()
        << QStringList{"holds no denied or revoked total"};
    // The total 4 is kept though its date cannot be read; countingSince is left invalid.
    QTest::newRow("since unreadable: the total is kept")
        << head + "4 licenses denied since the last restart.\n" << qint64(4) << qint64(-1) << none << false << QDate()
        << QStringList{"denied since \"the last restart\" not read"};
    // A second, different total does not overwrite the first; the clash is reported with both
    // values.
    QTest::newRow("two different denied totals: the first kept")
        << head + "4 licenses denied since Mon Dec 07 2026.\n6 licenses denied since Mon Dec 07 2026.\n" << qint64(4)
        << qint64(-1) << QDateTime(QDate(2026, 12, 7), QTime(0, 0)) << false << QDate()
        << QStringList{"a second denied total (6), the first (4) kept"};

    // Three rows in different forms: 12/24/2026, 2026-12-03 and none; the earliest real date, Dec
    // 3, wins and the none row does not make expiry unknown.
    QTest::newRow("several licence rows: the earliest date")
        << head + heading + "          40     12/24/2026 96b2c1d4.7e0a5f13.02 [Valid]\n"
                            "   10  2026-12-03 aa11.bb22 [Valid]\n 5 none cc33.dd44 [Valid]\n"
        << qint64(-1) << qint64(-1) << none << true << QDate(2026, 12, 3) << QStringList();
    // Jan 05 2027 is later than Thu Dec 24 2026, so Dec 24 is kept; a status with blanks in its
    // brackets is still a licence row.
    QTest::newRow("month names with and without weekday, odd status")
        << head + heading + "  10 Thu Dec 24 2026 96b2c1d4.02 [Valid]\n  2  Jan 05 2027  aa.bb  [Not yet valid]\n"
        << qint64(-1) << qint64(-1) << none << true << QDate(2026, 12, 24) << QStringList();
    // Every row never expires: expiry is known, but there is no date.
    QTest::newRow("every row none: known, no date")
        << head + heading + "  40 none 96b2c1d4.02 [Valid]\n  5 NONE aa.bb [Valid]\n" << qint64(-1) << qint64(-1) << none
        << true << QDate() << QStringList();
    // The dotted date is skipped with its reason, and the readable row still sets the earliest
    // date.
    QTest::newRow("expiry in no known form: that row unknown")
        << head + heading + "  40 24.12.2026 96b2c1d4.02 [Valid]\n  5 2027-03-01 aa.bb [Valid]\n" << qint64(-1)
        << qint64(-1) << none << true << QDate(2027, 3, 1)
        << QStringList{"line 12: licence expiry \"24.12.2026\" in no known form"};
    // Month 13 and day 45 form no date; with no readable row left, expiry is unknown.
    QTest::newRow("only row unreadable: expiry unknown")
        << head + heading + "  40 13/45/2026 96b2c1d4.02 [Valid]\n" << qint64(-1) << qint64(-1) << none << false << QDate()
        << QStringList{"expiry \"13/45/2026\" in no known form"};
    QTest::newRow("licence table before the statistics, both read")
        << head + heading + "  40 12/24/2026 96b2c1d4.02 [Valid]\nLicense Usage Statistics:\n"
                            "    7 licenses denied since Mon Dec 07 2026 08:00:00.\n"
        << qint64(7) << qint64(-1) << dec7 << true << QDate(2026, 12, 24) << QStringList();
    // The column header alone opens the licence table.
    QTest::newRow("column header without the LICENSES heading")
        << head + "Max-Users Expires Password [status]\n  40 2027-01-31 96b2c1d4.02 [Valid]\n" << qint64(-1)
        << qint64(-1) << none << true << QDate(2027, 1, 31) << QStringList();
    // A torn row costs only that row; with none read, expiry stays unknown.
    QTest::newRow("a torn licence row is skipped, not fatal")
        << head + heading + "  ##### corrupted\n" << qint64(-1) << qint64(-1) << none << false << QDate()
        << QStringList{"not a licence row: \"##### corrupted\""};
    QString flood = head + "License Usage Statistics:\n";
    for (int i = 0; i < 40; ++i)
        flood += "garbage line\n";
    QTest::newRow("a long unreadable block gives a short list")
        << flood << qint64(-1) << qint64(-1) << none << false << QDate()
        << QStringList{"line 11", "line 12", "line 13", "line 14", "line 15", "and 35 more"};
}

// Every case must parse and leave the sample alone; statistics and licence rows only add fields
// and reasons.
void TestLicReportParser::statisticsAndLicences()
{
    QFETCH(QString, text);
    QFETCH(qint64, denied);
    QFETCH(qint64, revoked);
    QFETCH(QStringList, skippedParts);
    LicReport report;
    QString error;
    QVERIFY2(parseLicReport(text, report, &error), qPrintable(error));
    QCOMPARE(report.users, QStringList{"abauer"}); // the sample itself is untouched
    QCOMPARE(int(report.currentUsers), 1);
    // value_or and has_value are checked together so a stored 0 is not mistaken for an absent
    // total, and the reverse.
    QCOMPARE(report.deniedTotal.value_or(-1), denied);
    QCOMPARE(report.deniedTotal.has_value(), denied >= 0);
    QCOMPARE(report.revokedTotal.value_or(-1), revoked);
    QCOMPARE(report.revokedTotal.has_value(), revoked >= 0);
    QTEST(report.countingSince, "since");
    QTEST(report.expiryKnown, "expiryKnown");
    QTEST(report.earliestExpiry, "earliestExpiry");
    // Same number of reasons, and each one contains its part in the same order.
    QCOMPARE(report.skipped.size(), skippedParts.size());
    for (int i = 0; i < skippedParts.size(); ++i)
        QVERIFY2(report.skipped[i].contains(skippedParts[i]), qPrintable(report.skipped[i]));
}

// An invalid QDateTime in the data means the text must not be read at all.
void TestLicReportParser::dateForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("when"); // invalid: not read
    const QDateTime dec24(QDate(2026, 12, 24), QTime(0, 0));
    // Slashes mean month first; "24/12/2026" below fails because there is no month 24.
    QTest::newRow("MM/DD/YYYY") << "12/24/2026" << dec24;
    QTest::newRow("one-digit month and day") << "1/5/2027" << QDateTime(QDate(2027, 1, 5), QTime(0, 0));
    QTest::newRow("YYYY-MM-DD") << "2026-12-24" << dec24;
    QTest::newRow("Mon DD YYYY") << "Dec 24 2026" << dec24;
    QTest::newRow("weekday, full names, commas") << "Thursday, December 24, 2026" << dec24;
    QTest::newRow("with time") << "Thu Dec 24 2026 08:05:09" << QDateTime(QDate(2026, 12, 24), QTime(8, 5, 9));
    // The asctime layout, with the time between day and year.
    QTest::newRow("time before the year, C library style")
        << "Thu Dec 24 08:05:09 2026" << QDateTime(QDate(2026, 12, 24), QTime(8, 5, 9));
    QTest::newRow("DD/MM/YYYY is not MM/DD") << "24/12/2026" << QDateTime();
    QTest::newRow("no such day") << "2026-02-30" << QDateTime();
    QTest::newRow("no year") << "Dec 24" << QDateTime();
    QTest::newRow("two-digit year") << "12/24/26" << QDateTime();
    QTest::newRow("something after") << "Dec 24 2026 soon" << QDateTime();
    QTest::newRow("not a month") << "Dez 24 2026" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

// readReportDate accepts only a day: text with a colon holds a time and gives no date, e.g. "Thu
// Dec 24 2026 08:05:09" gives a valid date-time but an invalid date.
void TestLicReportParser::dateForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, when);
    QCOMPARE(readReportDateTime(text), when);
    // A day alone reads as a day; a day with a time is no expiry date.
    const bool dayOnly = when.isValid() && !text.contains(':');
    QCOMPARE(readReportDate(text), dayOnly ? when.date() : QDate());
}

QTEST_GUILESS_MAIN(TestLicReportParser)
#include "tst_licreportparser.moc"
