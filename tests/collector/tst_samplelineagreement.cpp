// Odd day-file lines through every tool that reads them: the daily report, the month file's
// merge, the import into an SQLite archive and the window's reader. The three tools agree on
// which lines are samples; the window charts what it can, and its column says where it differs.
#include "LicRecords.h"
#include "archive/ArchiveImport.h"
#include "archive/SampleArchive.h"
#include "collector/DailyReport.h"
#include "collector/MonthFile.h"
#include "data/LicFileReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

class TestSampleLineAgreement : public QObject {
    Q_OBJECT
private slots:
    void everyToolAgrees_data();
    void everyToolAgrees();
};

namespace {

const QDate day5(2026, 12, 5);

// What the window does with a line: charts it whole, charts it short (counted in the load's
// short lines), or refuses the file at it.
enum class Window { Charts, ChartsShort, Refuses };

// The line as the day's line of a month file: the collector puts the day in front of the time.
QByteArray asMonthLine(const QByteArray &dayLine)
{
    const qsizetype sep = dayLine.indexOf(';');
    return sep < 0 ? dayLine : dayLine.left(sep + 1) + dayLine.left(5) + ' ' + dayLine.mid(sep + 1);
}

Window windowReads(const QByteArray &line)
{
    QByteArray bytes = line + "\r\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LicTable table;
    const LicLoadResult read = readLicData(buffer, table);
    if (!read.ok)
        return Window::Refuses;
    return read.shortLines > 0 ? Window::ChartsShort : Window::Charts;
}

} // namespace

Q_DECLARE_METATYPE(Window)

void TestSampleLineAgreement::everyToolAgrees_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<Window>("window");

    QTest::newRow("the collector's line") << QByteArray("12-05-2026;09:30;lic01;25;3;22;a b") << true << Window::Charts;
    QTest::newRow("no users") << QByteArray("12-05-2026;09:30;lic01;25;3;22;") << true << Window::Charts;
    QTest::newRow("eight fields") << QByteArray("12-05-2026;09:30;lic01;25;3;22;a;x") << true << Window::Charts;
    QTest::newRow("blanks and a fraction in counts") << QByteArray("12-05-2026;09:30;lic01; 25 ;2.5;22;a") << true
                                                     << Window::Charts;
    QTest::newRow("NUL in the users") << QByteArray("12-05-2026;09:30;lic01;25;3;22;a") + '\0' + "b" << true
                                      << Window::Charts;
    // The report took six fields, the month file five: neither is a line the collector writes.
    QTest::newRow("six fields") << QByteArray("12-05-2026;09:30;lic01;25;3;22") << false << Window::ChartsShort;
    QTest::newRow("five fields") << QByteArray("12-05-2026;09:30;lic01;25;3") << false << Window::ChartsShort;
    QTest::newRow("date alone") << QByteArray("12-05-2026") << false << Window::ChartsShort;
    QTest::newRow("empty line") << QByteArray() << false << Window::ChartsShort;
    // The report took these as samples (with an empty host, an odd time) and the import did not.
    QTest::newRow("no host") << QByteArray("12-05-2026;09:30;;25;3;22;a") << false << Window::Charts;
    QTest::newRow("one-digit hour") << QByteArray("12-05-2026;9:30;lic01;25;3;22;a") << false << Window::Charts;
    QTest::newRow("seconds") << QByteArray("12-05-2026;09:30:00;lic01;25;3;22;a") << false << Window::Charts;
    QTest::newRow("date with slashes") << QByteArray("12/05/2026;09:30;lic01;25;3;22;a") << false << Window::Charts;
    QTest::newRow("empty count") << QByteArray("12-05-2026;09:30;lic01;25;;22;a") << false << Window::Refuses;
    QTest::newRow("count too big") << QByteArray("12-05-2026;09:30;lic01;25;40000;22;a") << false << Window::Refuses;
    QTest::newRow("letters in a count") << QByteArray("12-05-2026;09:30;lic01;x;3;22;a") << false << Window::Refuses;
}

void TestSampleLineAgreement::everyToolAgrees()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, sample);
    QFETCH(Window, window);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString dayFile = folder.filePath("curData12_5.txt");
    {
        QFile file(dayFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(line + "\r\n") == line.size() + 2);
    }

    // The daily report: a sample is summarized, any other line but an empty one counted as skipped.
    DaySummarizer summary(day5);
    int skipped = 0;
    QString error;
    QVERIFY2(summarizeDayFile(dayFile, summary, &skipped, &error), qPrintable(error));
    int reported = 0;
    for (const DaySummary &s : summary.summaries())
        reported += s.samples;
    QCOMPARE(reported, sample ? 1 : 0);
    QCOMPARE(skipped, sample || line.isEmpty() ? 0 : 1);

    // The import, into a real SQLite archive.
    ArchiveLocation location;
    location.kind = ArchiveLocation::Kind::Sqlite;
    location.sqlitePath = folder.filePath("archive.sqlite");
    SampleArchive archive;
    QVERIFY2(archive.open(location, &error), qPrintable(error));
    ImportReport report;
    QVERIFY2(importDayFiles(archive, folder.path(), report, &error), qPrintable(error));
    qint64 stored = -1;
    QVERIFY2(archive.sampleCount(stored, &error), qPrintable(error));
    QCOMPARE(stored, sample ? 1 : 0);
    QCOMPARE(report.skippedLines, sample ? 0 : 1);

    // The month file: the day's line is kept against a lower sample exactly when it is a sample;
    // any other line is replaced (or, without the day's date, the new line added).
    const QByteArray month = asMonthLine(line) + "\r\n";
    const LicData lowest = licRecord("12-05-2026", "10:00", "lic01", 25, -32768, 25, "");
    QCOMPARE(mergeMonthLine(month, day5, lowest, MonthUpdate::KeepHigher) == month, sample);

    // The window charts short lines and lines the tools refuse; it stops only at a bad count.
    QCOMPARE(windowReads(line), window);
}

QTEST_GUILESS_MAIN(TestSampleLineAgreement)
#include "tst_samplelineagreement.moc"
