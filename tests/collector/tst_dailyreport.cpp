// "getLicData --report" on a small day computed by hand, in all three formats.
#include "TempProgramFolder.h"
#include "collector/DailyReport.h"
#include "data/SampleLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace seatwatch;

// Each slot either starts the copied collector or calls the report functions directly, and all of
// them use the one folder that initTestCase fills before any other slot runs.
class TestDailyReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void jsonIsJson();
    void dayWithoutSamples_data();
    void dayWithoutSamples();
    void reportIsReturnedNotPrinted();

private:
    // Starts the collector copy with the given arguments and waits up to 60 s. It returns stdout,
    // stderr and the exit code separately, and returns false on a timeout or crash so callers can
    // QVERIFY it before reading the code.
    bool run(const QStringList &arguments, QByteArray &out, QByteArray &err, int &code);
    // Shared by every slot; its day files and collector copy are written once in initTestCase, and
    // the later slots read from it.
    TempProgramFolder m_folder;
};

namespace {

// 5 December 2026, by hand. lic01: in use 10, 38, 40, 40, 39, 40 -> 6 samples, peak 40 first at
// 09:20, average 207 / 6 = 34.50; samples at 09:00 09:10 09:20 09:35 09:40 10:00, gaps 10 10 15 5
// 20 minutes, median 10, so each covers its gap (at most 30) and the last 10: no licence free at
// 09:20 (15) + 09:35 (5) + 10:00 (10) = 30 minutes; users a b c d e = 5, hours a 10+10+15+10 =
// 45 min = 0.75, c 10+15 = 0.42, e 5+20 = 0.42, b 10+10 = 0.33, d 15+5 = 0.33. lic02: 1 then 5 of
// 5 -> average 3.00, peak 5 at 09:10, its last sample full: one period, 10 minutes; users x y = 2,
// x 20 min = 0.33, y 10 min = 0.17.
const QByteArray day5 = "12-05-2026;09:00;lic01;40;10;30;a b\r\n"
                        "12-05-2025;09:05;lic01;40;40;0;last year's line in the same file\r\n"
                        "12-05-2026;09:00;lic02;5;1;4;x\r\n"
                        "12-05-2026;09:10;lic01;40;38;2;a b c\r\n"
                        "12-05-2026;09:10;lic02;5;5;0;x y\r\n"
                        "12-05-2026;09:20;lic01;40;40;0;a c d\r\n"
                        "not a sample\r\n"
                        "12-05-2026;09:35;lic01;40;40;0;d e\r\n"
                        "12-05-2026;09:40;lic01;40;39;1;e\r\n"
                        "12-05-2026;10:00;lic01;40;40;0;a\r\n";
// A host name holding a placeholder, a comma and quotes must come out as it is in every format.
const QByteArray day9 = "12-09-2026;09:00;lic%3,\"a\";10;4;6;u\r\n";
// Two samples 30 minutes apart, each covering 30: a b 1.00, c d 0.50. day9's one sample covers the
// default minute: 0.02.
const QByteArray day6 = "12-06-2026;08:00;lic01;40;2;38;a b\r\n12-06-2026;08:30;lic01;40;4;36;a b c d\r\n";
// A night in the middle and six users. Gaps 10 10 220 10, median 10 (lower middle), so 08:20 covers
// 30 minutes, not 220: no licence free at 08:00 (10) + 08:20 (30) = 40 minutes; u1 u2 10+10+30+10+10
// = 70 min = 1.17, u3 60 = 1.00, u4 50 = 0.83, u5 20 = 0.33, u6 10 = 0.17 is the sixth and left out.
// Peak 6 at 08:00, average 20 / 5 = 4.00.
const QByteArray day11 = "12-11-2026;08:00;lic01;6;6;0;u6 u5 u4 u3 u2 u1\r\n"
                         "12-11-2026;08:10;lic01;6;5;1;u5 u4 u3 u2 u1\r\n"
                         "12-11-2026;08:20;lic01;4;4;0;u1 u2 u3 u4\r\n"
                         "12-11-2026;12:00;lic01;4;3;1;u1 u2 u3 u3\r\n"
                         "12-11-2026;12:10;lic01;4;2;2;u2 u1\r\n";

} // namespace

void TestDailyReport::initTestCase()
{
    // Day files are named by month and day only (curData12_5 for 5 December), so day5 can hold a
    // 2025 line; the expected 6 lic01 samples show that line is not counted for 2026-12-05.
    QVERIFY(m_folder.writeFile("data/curData12_5.txt", day5));
    QVERIFY(m_folder.writeFile("data/curData12_6.txt", day6));
    QVERIFY(m_folder.writeFile("data/curData12_9.txt", day9));
    QVERIFY(m_folder.writeFile("data/curData12_11.txt", day11));
    // A night with nobody on a licence: no top users.
    QVERIFY(m_folder.writeFile("data/curData12_12.txt", "12-12-2026;03:00;lic01;40;0;40;\r\n"));
    // Holds only a 2025 line, so 2026-12-07 has a file but no samples: dayWithoutSamples expects
    // "no samples for 2026-12-07" here.
    QVERIFY(m_folder.writeFile("data/curData12_7.txt", "12-07-2025;09:00;lic01;40;3;37;a\r\n"));
    // A directory under the day file's name exists but cannot be read as a file, which gives the
    // "cannot read" row.
    QVERIFY(QDir(m_folder.path()).mkpath("data/curData12_10.txt")); // there, but not a file to read
    // The command lines pass no folder, so the copy placed here is what ties each run to this
    // folder's data files.
    QVERIFY(QFile::copy(QStringLiteral(GETLICDATA_PATH), m_folder.file(collectorFileName())));
    // Owner read, write and execute, so QProcess can start the copy.
    QVERIFY(QFile::setPermissions(m_folder.file(collectorFileName()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

bool TestDailyReport::run(const QStringList &arguments, QByteArray &out, QByteArray &err, int &code)
{
    QProcess p;
    p.start(m_folder.file(collectorFileName()), arguments);
    // On timeout nothing is read and the caller's out, err and code stay as they were.
    if (!p.waitForFinished(60000))
        return false;
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    code = p.exitCode();
    // After a crash the exit code means nothing, so callers only compare code once run has
    // returned true.
    return p.exitStatus() == QProcess::NormalExit;
}

// Each row pairs command-line arguments with the exact bytes expected on stdout; the figures are
// the hand-computed ones above the day data.
void TestDailyReport::formats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Two decimals come from the average: 207 / 6 = 34.5 prints as 34.50. Ties are listed in name
    // order (c before e, b before d), and denied and revoked print "unknown".
    QTest::newRow("text, two hosts") << QStringList{"--report", "--date", "2026-12-05"}
                                     << QByteArray("lic01 on 2026-12-05\n  samples          6\n  max licences     40\n"
                                                   "  peak in use      40 at 09:20\n  average in use   34.50\n"
                                                   "  minutes at max   30\n  distinct users   5\n"
                                                   "  top users        a 0.75, c 0.42, e 0.42, b 0.33, d 0.33\n  denied           unknown\n  revoked          unknown\n"
                                                   "lic02 on 2026-12-05\n  samples          2\n  max licences     5\n"
                                                   "  peak in use      5 at 09:10\n  average in use   3.00\n"
                                                   "  minutes at max   10\n  distinct users   2\n"
                                                   "  top users        x 0.33, y 0.17\n  denied           unknown\n  revoked          unknown\n");
    // In CSV the top users share one field as user:hours separated by spaces, and unknown denied
    // and revoked become empty fields, so each row ends in ",,".
    QTest::newRow("csv, two hosts")
        << QStringList{"--report", "--format", "csv", "--date", "2026-12-05"}
        << QByteArray("host,date,samples,max_licences,peak_in_use,peak_time,average_in_use,minutes_at_max,distinct_users,"
                      "top_users,denied,revoked\n"
                      "lic01,2026-12-05,6,40,40,09:20,34.50,30,5,a:0.75 c:0.42 e:0.42 b:0.33 d:0.33,,\n"
                      "lic02,2026-12-05,2,5,5,09:10,3.00,10,2,x:0.33 y:0.17,,\n");
    // With two hosts the JSON is an array with one object per line; numbers keep two decimals
    // (34.50), and unknown totals are null.
    QTest::newRow("json, two hosts: an array")
        << QStringList{"--report", "--date", "2026-12-05", "--format", "json"}
        << QByteArray("[\n{\"host\": \"lic01\", \"date\": \"2026-12-05\", \"samples\": 6, \"max_licences\": 40, "
                      "\"peak_in_use\": 40, \"peak_time\": \"09:20\", \"average_in_use\": 34.50, \"minutes_at_max\": 30, "
                      "\"distinct_users\": 5, \"top_users\": [{\"user\": \"a\", \"hours\": 0.75}, {\"user\": \"c\", "
                      "\"hours\": 0.42}, {\"user\": \"e\", \"hours\": 0.42}, {\"user\": \"b\", \"hours\": 0.33}, "
                      "{\"user\": \"d\", \"hours\": 0.33}], \"denied\": null, \"revoked\": null},\n{\"host\": \"lic02\", \"date\": \"2026-12-05\", \"samples\": 2, "
                      "\"max_licences\": 5, \"peak_in_use\": 5, \"peak_time\": \"09:10\", \"average_in_use\": 3.00, "
                      "\"minutes_at_max\": 10, \"distinct_users\": 2, \"top_users\": [{\"user\": \"x\", \"hours\": 0.33}, "
                      "{\"user\": \"y\", \"hours\": 0.17}], \"denied\": null, \"revoked\": null}\n]\n");
    // With one host the JSON is a bare object, not a one-element array. On day6, 4 of 40 in use
    // never reaches the maximum, so minutes_at_max is 0; a and b each sit in two samples of 30
    // minutes, which gives 1.00.
    QTest::newRow("json, one host: an object")
        << QStringList{"--report", "--date", "2026-12-06", "--format", "json"}
        << QByteArray("{\"host\": \"lic01\", \"date\": \"2026-12-06\", \"samples\": 2, \"max_licences\": 40, "
                      "\"peak_in_use\": 4, \"peak_time\": \"08:30\", \"average_in_use\": 3.00, \"minutes_at_max\": 0, "
                      "\"distinct_users\": 4, \"top_users\": [{\"user\": \"a\", \"hours\": 1.00}, {\"user\": \"b\", "
                      "\"hours\": 1.00}, {\"user\": \"c\", \"hours\": 0.50}, {\"user\": \"d\", \"hours\": 0.50}], \"denied\": null, \"revoked\": null}\n");
    // The host text must come out literally, with %3 left as it is. The single sample covers one
    // minute, so u gets 1 / 60 = 0.0167 hours, printed as 0.02.
    QTest::newRow("text, odd host") << QStringList{"--report", "--date", "2026-12-09"}
                                    << QByteArray("lic%3,\"a\" on 2026-12-09\n  samples          1\n"
                                                  "  max licences     10\n  peak in use      4 at 09:00\n"
                                                  "  average in use   4.00\n  minutes at max   0\n"
                                                  "  distinct users   1\n  top users        u 0.02\n  denied           unknown\n  revoked          unknown\n");
    // The comma forces CSV quoting, and inner quotes are doubled: lic%3,"a" becomes "lic%3,""a""".
    QTest::newRow("csv, odd host")
        << QStringList{"--report", "--format", "csv", "--date", "2026-12-09"}
        << QByteArray("host,date,samples,max_licences,peak_in_use,peak_time,average_in_use,minutes_at_max,distinct_users,"
                      "top_users,denied,revoked\n"
                      "\"lic%3,\"\"a\"\"\",2026-12-09,1,10,4,09:00,4.00,0,1,u:0.02,,\n");
    // JSON escapes only the quotes, as \"; the % and the comma stay as they are.
    QTest::newRow("json, odd host")
        << QStringList{"--report", "--date", "2026-12-09", "--format", "json"}
        << QByteArray("{\"host\": \"lic%3,\\\"a\\\"\", \"date\": \"2026-12-09\", \"samples\": 1, \"max_licences\": 10, "
                      "\"peak_in_use\": 4, \"peak_time\": \"09:00\", \"average_in_use\": 4.00, \"minutes_at_max\": 0, "
                      "\"distinct_users\": 1, \"top_users\": [{\"user\": \"u\", \"hours\": 0.02}], \"denied\": null, \"revoked\": null}\n");
    // The 220-minute night gap is cut to 30 minutes. u3 is listed twice in the 12:00 sample but
    // counted once: 10 + 10 + 30 + 10 = 60 minutes = 1.00. Max licences is 6, the largest seen,
    // although later samples say 4.
    QTest::newRow("text, a night between samples, six users")
        << QStringList{"--report", "--date", "2026-12-11"}
        << QByteArray("lic01 on 2026-12-11\n  samples          5\n  max licences     6\n  peak in use      6 at 08:00\n"
                      "  average in use   4.00\n  minutes at max   40\n  distinct users   6\n"
                      "  top users        u1 1.17, u2 1.17, u3 1.00, u4 0.83, u5 0.33\n  denied           unknown\n  revoked          unknown\n");
    // With no users, top users print "-" in text, an empty field in CSV and [] in JSON; the peak 0
    // at 03:00 is still reported.
    QTest::newRow("text, nobody") << QStringList{"--report", "--date", "2026-12-12"}
                                  << QByteArray("lic01 on 2026-12-12\n  samples          1\n  max licences     40\n"
                                                "  peak in use      0 at 03:00\n  average in use   0.00\n"
                                                "  minutes at max   0\n  distinct users   0\n  top users        -\n  denied           unknown\n  revoked          unknown\n");
    QTest::newRow("csv, nobody") << QStringList{"--report", "--format", "csv", "--date", "2026-12-12"}
                                 << QByteArray("host,date,samples,max_licences,peak_in_use,peak_time,average_in_use,"
                                               "minutes_at_max,distinct_users,top_users,denied,revoked\n"
                                               "lic01,2026-12-12,1,40,0,03:00,0.00,0,0,,,\n");
    QTest::newRow("json, nobody") << QStringList{"--report", "--format", "json", "--date", "2026-12-12"}
                                  << QByteArray("{\"host\": \"lic01\", \"date\": \"2026-12-12\", \"samples\": 1, "
                                                "\"max_licences\": 40, \"peak_in_use\": 0, \"peak_time\": \"03:00\", "
                                                "\"average_in_use\": 0.00, \"minutes_at_max\": 0, \"distinct_users\": 0, "
                                                "\"top_users\": [], \"denied\": null, \"revoked\": null}\n");
    // The tie between u1 and u2 at 1.17 keeps name order here too, and u6 is counted in
    // distinct_users but left out of the list.
    QTest::newRow("csv, a night between samples, six users")
        << QStringList{"--report", "--format", "csv", "--date", "2026-12-11"}
        << QByteArray("host,date,samples,max_licences,peak_in_use,peak_time,average_in_use,minutes_at_max,distinct_users,"
                      "top_users,denied,revoked\nlic01,2026-12-11,5,6,6,08:00,4.00,40,6,u1:1.17 u2:1.17 u3:1.00 u4:0.83 u5:0.33,,\n");
}

void TestDailyReport::formats()
{
    QFETCH(QStringList, arguments);
    QByteArray out, err;
    int code = -1;
    QVERIFY(run(arguments, out, err, code));
    QCOMPARE(code, 0);
    // Compares stdout byte for byte with the row's expected column, line endings included.
    QTEST(out, "expected");
    // Only the 2026-12-05 rows look at stderr. Day5's "not a sample" line is reported there as a
    // count of 1, while the 2025 line is not counted, and stdout stays exactly the report.
    if (arguments.contains("2026-12-05"))
        QVERIFY2(err.contains("1 lines of") && err.contains("are not samples"), err.constData());
}

// Parses the output with Qt's own parser, so the hand-built formatting is checked to be valid JSON
// holding the same values.
void TestDailyReport::jsonIsJson()
{
    QByteArray out, err;
    int code = -1;
    QVERIFY(run({"--report", "--date", "2026-12-05", "--format", "json"}, out, err, code));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Two hosts give an array, and its first object is lic01.
    const QJsonObject first = doc.array().at(0).toObject();
    // The written 34.50 must parse to the number 34.5.
    QCOMPARE(first.value("average_in_use").toDouble(), 34.5);
    QCOMPARE(first.value("minutes_at_max").toInt(), 30);
    const QJsonArray top = first.value("top_users").toArray();
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.at(0).toObject().value("user").toString(), QStringLiteral("a"));
    QCOMPARE(top.at(0).toObject().value("hours").toDouble(), 0.75);
    // d is the fifth and last entry, after the name-ordered tie with b.
    QCOMPARE(top.at(4).toObject().value("user").toString(), QStringLiteral("d"));
}

// Three ways a date yields no report, each given with the start of its stderr message.
void TestDailyReport::dayWithoutSamples_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("reason");
    // No curData12_8.txt exists at all.
    QTest::newRow("no day file") << "2026-12-08" << "no samples for 2026-12-08";
    QTest::newRow("only last year's lines") << "2026-12-07" << "no samples for 2026-12-07";
    // The directory that initTestCase made under curData12_10.txt.
    QTest::newRow("day file unreadable") << "2026-12-10" << "cannot read";
}

void TestDailyReport::dayWithoutSamples()
{
    QFETCH(QString, date);
    QByteArray out, err;
    int code = -1;
    QVERIFY(run({"--report", "--date", date}, out, err, code));
    // Exit code 1 with nothing on stdout: no partial report is printed.
    QCOMPARE(code, 1);
    QVERIFY(out.isEmpty());
    QFETCH(QString, reason);
    // Messages carry the program name as their prefix, ahead of the reason.
    QVERIFY2(err.startsWith("getLicData: " + reason.toUtf8()), err.constData());
    // A day without samples leaves no data/getLicData.log behind.
    QVERIFY(!QFile::exists(m_folder.file("data/getLicData.log")));
}

// The report comes back as text and reason, the caller prints it (and picks the exit code).
void TestDailyReport::reportIsReturnedNotPrinted()
{
    // The library call behind --report. It takes the program folder itself and returns text,
    // notice and reason instead of writing to a stream.
    const DayReport day5report = dayReport(m_folder.path(), QDate(2026, 12, 5), ReportFormat::Csv);
    QVERIFY(day5report.text.startsWith("host,date,samples,"));
    // The header plus one row for each of the two hosts gives 3 newlines.
    QCOMPARE(day5report.text.count('\n'), 3);
    // The same figures come from the samples in memory.
    LicTable samples;
    // Splitting on '\n' leaves a '\r' on each line, and trimmed() removes it. Only lines that
    // parseSampleLine accepts are appended, so the empty piece after the last newline is dropped.
    for (const QByteArray &line : day11.split('\n')) {
        LicData d;
        if (parseSampleLine(line.trimmed(), d))
            samples.append(d);
    }
    // One DaySummary per host for the given date, built from samples already in memory without any
    // file.
    const QList<DaySummary> night = summarizeDay(samples, QDate(2026, 12, 11));
    QCOMPARE(night.size(), 1);
    QCOMPARE(night[0].minutesAtMax, 40);
    // The list is cut to TopUserCount, which leaves u6 out, as in the text row.
    QCOMPARE(night[0].topUsers.size(), TopUserCount);
    QCOMPARE(night[0].topUsers[0].user, QStringLiteral("u1"));
    // The unrounded value: 70 minutes, printed as 1.17 hours.
    QCOMPARE(night[0].topUsers[0].hours * 60, 70.0);
    QCOMPARE(night[0].topUsers[4].user, QStringLiteral("u5"));
    // Success leaves reason empty; the skipped-line count comes back as a notice for the caller to
    // print.
    QVERIFY(day5report.reason.isEmpty());
    QVERIFY2(day5report.notice.startsWith("1 lines of ")
                 && day5report.notice.endsWith("curData12_5.txt are not samples and were skipped"),
             qPrintable(day5report.notice));

    // No file for 2026-12-08: text and notice stay empty, and reason names both the date and the
    // file that was looked for.
    const DayReport none = dayReport(m_folder.path(), QDate(2026, 12, 8), ReportFormat::Text);
    QVERIFY(none.text.isEmpty());
    QVERIFY(none.notice.isEmpty());
    QVERIFY2(none.reason.startsWith("no samples for 2026-12-08 in ") && none.reason.endsWith("curData12_8.txt"),
             qPrintable(none.reason));
}

// GUI-less main: the test needs only a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestDailyReport)
#include "tst_dailyreport.moc"
