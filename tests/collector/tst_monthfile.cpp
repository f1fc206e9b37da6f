/*
 * Checks how collected samples reach the month file, which keeps one line per day, the day's peak,
 * in date order, as "MM-dd-yyyy;MM-dd HH:mm;host;max;in use;available;users" ending in CRLF.
 * Naming, monthRecord, peakSample and the pure mergeMonthLine are tested directly. SampleStore is
 * then run on a temporary program folder: appendSample adds a line to the day file and merges the
 * peak into the month file, replaceDay rewrites both, and each takes getLicData.lock so a held
 * lock stops all writing.
 */
#include "FileBytes.h"
#include "TempProgramFolder.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "collector/MonthFile.h"
#include "collector/SampleStore.h"
#include "data/ProgramFolder.h"

#include <QLockFile>
#include <QTest>

using namespace seatwatch;

class TestMonthFile : public QObject {
    Q_OBJECT
private slots:
    void names();
    void merge_data();
    void merge();
    void appendKeepsPeakOfDay();
    void appendAfterTornLineKeepsLineWhole();
    void lockedDataFolderWritesNothing();
    void replaceDayRewritesDayAndPeak();
};

namespace {

const QDate day5(2026, 12, 5);

// Available is derived as 25 - inUse; samples fall on day5 unless a day is passed.
LicData sample(const QString &time, qint16 inUse, const QString &users = QString(), const QDate &day = day5)
{
    LicData d;
    d.TDate = day.toString(QStringLiteral("MM-dd-yyyy"));
    d.TTime = time;
    d.LicHost = QStringLiteral("lichost01");
    d.MaxLicense = 25;
    d.CurrentUsers = inUse;
    d.AvailableLicense = qint16(25 - inUse);
    d.ActiveUsers = users;
    return d;
}

// The time column carries the "MM-dd" prefix that monthRecord adds.
const QByteArray dec4 = "12-04-2026;12-04 10:00;lichost01;25;20;5;a\r\n";
const QByteArray dec5at9 = "12-05-2026;12-05 09:00;lichost01;25;7;18;b\r\n";
const QByteArray dec6 = "12-06-2026;12-06 11:00;lichost01;25;9;16;c\r\n";

} // namespace

void TestMonthFile::names()
{
    // The month is always two digits, so January 2027 is month01_2027.txt.
    QCOMPARE(ProgramFolder("/prog").monthFile(day5), QDir::toNativeSeparators("/prog/data/Month/month12_2026.txt"));
    QCOMPARE(ProgramFolder("/prog").monthFile(QDate(2027, 1, 7)), QDir::toNativeSeparators("/prog/data/Month/month01_2027.txt"));
    QCOMPARE(monthRecord(sample("09:30", 3), day5).TTime, QStringLiteral("12-05 09:30"));
    const LicTable day{sample("08:00", 2), sample("09:00", 7), sample("10:00", 7), sample("11:00", 1)};
    // 7 is reached at 09:00 and again at 10:00; the earlier sample is the peak.
    QCOMPARE(peakSample(day).TTime, QStringLiteral("09:00")); // first of the highest
}

void TestMonthFile::merge_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("expected");

    // The users field ends empty because sample() is called with no users.
    const QByteArray dec5at10 = "12-05-2026;12-05 10:00;lichost01;25;8;17;\r\n";
    const QByteArray dec5at10low = "12-05-2026;12-05 10:00;lichost01;25;3;22;\r\n";
    QTest::newRow("first line of a new file") << QByteArray() << 8 << false << dec5at10;
    QTest::newRow("inserted between its neighbours") << dec4 + dec6 << 8 << false << dec4 + dec5at10 + dec6;
    QTest::newRow("appended after earlier days") << dec4 << 8 << false << dec4 + dec5at10;
    QTest::newRow("higher sample replaces only its day") << dec4 + dec5at9 + dec6 << 8 << false
                                                         << dec4 + dec5at10 + dec6;
    // 7 equals the stored 7, so the 09:00 line stays; only a higher count replaces it.
    QTest::newRow("equal sample keeps the first peak") << dec4 + dec5at9 + dec6 << 7 << false
                                                       << dec4 + dec5at9 + dec6;
    QTest::newRow("lower sample changes nothing") << dec4 + dec5at9 << 3 << false << dec4 + dec5at9;
    QTest::newRow("replace sets a lower peak") << dec4 + dec5at9 + dec6 << 3 << true << dec4 + dec5at10low + dec6;
    // A count that cannot be read is replaced by any sample, here 3, and its host h goes with it.
    QTest::newRow("unreadable count is replaced") << QByteArray("12-05-2026;12-05 09:00;h;25;x;0;\r\n") << 3
                                                  << false << dec5at10low;
    // A line without a date stays where it is; the new day goes in before the 6th.
    QTest::newRow("foreign line stays in place") << "note without date\r\n" + dec6 << 8 << false
                                                 << "note without date\r\n" + dec5at10 + dec6;
    // The old last line gets its CRLF back before the new line is added.
    QTest::newRow("last line without its end") << dec4.chopped(2) << 8 << false << dec4 + dec5at10;
    // Lone CR ends lines for the reader: the 4th's line must not swallow the 5th and 6th.
    QTest::newRow("lone CR line ends, day inside")
        << dec4.chopped(1) + dec5at9.chopped(2) + "\r" + dec6.chopped(2) + "\r" << 8 << false
        << dec4 + dec5at10 + dec6;
    // Lines read with bare LF are written back with CRLF.
    QTest::newRow("bare LF line ends") << dec4.chopped(2) + "\n" + dec6.chopped(2) + "\n" << 8 << false
                                       << dec4 + dec5at10 + dec6;
}

void TestMonthFile::merge()
{
    QFETCH(QByteArray, old);
    QFETCH(int, inUse);
    QFETCH(bool, replace);
    QFETCH(QByteArray, expected);
    const MonthUpdate mode = replace ? MonthUpdate::Replace : MonthUpdate::KeepHigher;
    QCOMPARE(mergeMonthLine(old, day5, sample("10:00", qint16(inUse)), mode), expected);
}

// Removing the folder first shows appendSample creates data/ and data/Month itself.
void TestMonthFile::appendKeepsPeakOfDay()
{
    TempProgramFolder folder;
    QDir(folder.path()).removeRecursively(); // the store makes data/ and data/Month itself
    SampleStore store(folder.path());
    QString error;
    QVERIFY2(store.appendSample(day5, sample("09:00", 4, "a b c d"), &error), qPrintable(error));
    QVERIFY(store.appendSample(day5, sample("09:10", 9, "a;b"), &error));
    QVERIFY(store.appendSample(day5, sample("09:20", 2), &error));

    LicTable table;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).dayFile(day5), table).ok);
    QCOMPARE(table.size(), 3);
    // ";" separates the fields, so the user list "a;b" is stored as "a,b".
    QCOMPARE(table[1].ActiveUsers, QStringLiteral("a,b"));
    // Only the 09:10 sample of 9 in use reaches the month file; 4 and 2 are lower.
    QCOMPARE(fileBytes(ProgramFolder(folder.path()).monthFile(day5)), QByteArray("12-05-2026;12-05 09:10;lichost01;25;9;16;a,b\r\n"));
    QVERIFY(!QFile::exists(ProgramFolder(folder.path()).lockFile())); // released
}

// The day file ends mid-line; the store ends that line before appending so the new sample stays a
// record of its own.
void TestMonthFile::appendAfterTornLineKeepsLineWhole()
{
    TempProgramFolder folder;
    const QString dayFile = ProgramFolder(folder.path()).dayFile(day5);
    QVERIFY(folder.writeFile("data/curData12_5.txt", "12-05-2026;08:50;lichost01;2"));
    SampleStore store(folder.path());
    QString error;
    QVERIFY(store.appendSample(day5, sample("09:00", 1, "u"), &error));
    QCOMPARE(fileBytes(dayFile), QByteArray("12-05-2026;08:50;lichost01;2\r\n12-05-2026;09:00;lichost01;25;1;24;u\r\n"));
}

// Another QLockFile holds the lock: appendSample fails, names the lock file, and neither the day
// file nor the month file is touched.
void TestMonthFile::lockedDataFolderWritesNothing()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("data/curData12_5.txt", "old\r\n"));
    SampleStore store(folder.path(), 50);
    QLockFile other(ProgramFolder(folder.path()).lockFile());
    QVERIFY(other.tryLock(0));
    QString error;
    QVERIFY(!store.appendSample(day5, sample("09:00", 1), &error));
    QVERIFY2(error.contains("getLicData.lock"), qPrintable(error));
    QCOMPARE(fileBytes(ProgramFolder(folder.path()).dayFile(day5)), QByteArray("old\r\n"));
    QVERIFY(!QFile::exists(ProgramFolder(folder.path()).monthFile(day5)));
}

// The day first peaks at 20; replaceDay sets its peak from the new table alone, 6 at 07:10, lower
// though it is, and leaves the 4th's line unchanged.
void TestMonthFile::replaceDayRewritesDayAndPeak()
{
    TempProgramFolder folder;
    SampleStore store(folder.path());
    const QDate dec4(2026, 12, 4);
    QString error;
    QVERIFY(store.appendSample(day5, sample("08:00", 20), &error));
    QVERIFY(store.appendSample(dec4, sample("08:00", 5, "x", dec4), &error));
    const LicTable day{sample("07:00", 0), sample("07:10", 6, "p q"), sample("07:20", 1)};
    QVERIFY2(store.replaceDay(day5, day, &error), qPrintable(error));

    LicTable table;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).dayFile(day5), table).ok);
    QCOMPARE(table, day);
    QCOMPARE(fileBytes(ProgramFolder(folder.path()).monthFile(day5)),
             QByteArray("12-04-2026;12-04 08:00;lichost01;25;5;20;x\r\n"
                        "12-05-2026;12-05 07:10;lichost01;25;6;19;p q\r\n"));
}

QTEST_GUILESS_MAIN(TestMonthFile)
#include "tst_monthfile.moc"
