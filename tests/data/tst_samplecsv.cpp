/*
 * Checks that csvField quotes a single value by CSV rules and puts an apostrophe before
 * spreadsheet formula starters, and that exportCsv writes a fixed header and then one CRLF-ended
 * row per record in table order. The last test writes awkward records to a temporary file and has
 * a Python script parse it. The script's JSON rows must then match the seven fields of each record
 * exactly, so any quoting mistake shows up as a wrong field count or text.
 */
#include "CiSkip.h"
#include "data/SampleCsv.h"

#include "LicRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

// The samples as CSV: exact quoting, and a round trip through a real CSV reader.
class TestSampleCsv : public QObject {
    Q_OBJECT
private slots:
    void fieldQuoting_data();
    void fieldQuoting();
    void headerAndRowsInTableOrder();
    void awkwardNamesSurviveARealCsvReader();
};

void TestSampleCsv::fieldQuoting_data()
{
    // Each row pairs a raw text with the exact field csvField must return.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "anna bert" << "anna bert";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "smith, john" << "\"smith, john\"";
    // A comma, a quote or a line break forces quotes around the whole field, and inner quotes are
    // doubled, so o"neil comes out as "o""neil".
    QTest::newRow("quote") << "o\"neil" << "\"o\"\"neil\"";
    QTest::newRow("line break") << "a\r\nb" << "\"a\r\nb\"";
    // Semicolons and non-ASCII letters need no quoting, so only the comma counts as a separator.
    QTest::newRow("semicolon needs nothing") << "a;b" << "a;b";
    QTest::newRow("non-ASCII needs nothing") << QString::fromUtf8("jürgen") << QString::fromUtf8("jürgen");
    // What a spreadsheet would run as a formula is shown as text; inside a name it is harmless.
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
    // A leading +, -, @, tab or carriage return gets the same apostrophe and is then quoted, even
    // with no comma in it.
    QTest::newRow("plus") << "+1-2" << "\"'+1-2\"";
    QTest::newRow("minus") << "-cmd" << "\"'-cmd\"";
    QTest::newRow("at") << "@SUM(A1)" << "\"'@SUM(A1)\"";
    QTest::newRow("tab") << "\tx" << "\"'\tx\"";
    QTest::newRow("carriage return") << "\rx" << "\"'\rx\"";
    // Only the first character decides: an = or - later in the text leaves the field unchanged.
    QTest::newRow("inside a name") << "anna=bert a-b" << "anna=bert a-b";
}

void TestSampleCsv::fieldQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

void TestSampleCsv::headerAndRowsInTableOrder()
{
    // The second record has a negative in_use and an empty users field, so its row ends in a bare
    // comma and the empty seventh field still exists.
    const LicTable samples{licRecord("12-05-2026", "09:00", "lichost1", 25, 3, 22, "anna"),
                           licRecord("12-05-2026", "09:10", "lichost1", 25, -2, 27, "")};
    QCOMPARE(exportCsv(samples), QByteArray("date,time,host,max,in_use,available,users\r\n"
                                            "12-05-2026,09:00,lichost1,25,3,22,anna\r\n"
                                            "12-05-2026,09:10,lichost1,25,-2,27,\r\n"));
    // An empty table still yields the header line.
    QCOMPARE(exportCsv({}), QByteArray("date,time,host,max,in_use,available,users\r\n"));
}

void TestSampleCsv::awkwardNamesSurviveARealCsvReader()
{
    // The reader is looked up on PATH; an empty result means python3 is not installed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        SKIP_OUTSIDE_CI("python3 is not installed (scripts/deps.sh installs it)");
    // Commas in the host, quotes, non-ASCII text, an empty users field, a field made only of
    // quotes and commas, and an embedded LF each take a different quoting path.
    const LicTable samples{
        licRecord("12-05-2026", "09:00", "lichost1", 25, 3, 22, "smith, john o\"neil"),
        licRecord("12-05-2026", "09:10", "host,with,commas", 25, 25, 0, QString::fromUtf8("jürgen çelik 渡辺 \"quoted\"")),
        licRecord("12-05-2026", "09:20", "lichost1", 25, 0, 25, ""),
        licRecord("12-05-2026", "09:30", "lichost1", 25, 1, 24, "\"\",,\""),
        // A lone LF is part of a field in sample files; the reader must get it back inside it.
        licRecord("12-05-2026", "09:40", "lichost1", 25, 2, 23, "anna\nbert")};
    // The file lives in a temporary directory that is removed with dir when the test ends.
    QTemporaryDir dir;
    const QString csvFile = dir.filePath(QStringLiteral("samples.csv"));
    QFile out(csvFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(out.write(exportCsv(samples)) > 0);
    out.close();

    QProcess reader;
    // QFINDTESTDATA finds the script relative to the test's sources; the script gets the CSV path
    // as its only argument.
    reader.start(python, {QFINDTESTDATA("../scripts/read_csv.py"), csvFile});
    // Waits up to 60 s, so a hung reader fails here before the exit code is read.
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    // One header row plus one row per record; an unquoted line break or comma would change this
    // count.
    QCOMPARE(rows.size(), samples.size() + 1);
    QCOMPARE(rows[0].toArray().size(), 7);
    QCOMPARE(rows[0].toArray()[6].toString(), QStringLiteral("users"));
    for (int i = 0; i < samples.size(); ++i) {
        const QJsonArray row = rows[i + 1].toArray();
        const LicData &d = samples[i];
        QCOMPARE(row.size(), 7);
        // Counts are compared as the decimal text QString::number gives, for example -2 for a
        // negative in-use count.
        const QStringList expected{d.TDate, d.TTime, d.LicHost, QString::number(d.MaxLicense),
                                   QString::number(d.CurrentUsers), QString::number(d.AvailableLicense), d.ActiveUsers};
        for (int f = 0; f < 7; ++f)
            QCOMPARE(row[f].toString(), expected[f]);
    }
}

QTEST_GUILESS_MAIN(TestSampleCsv)
#include "tst_samplecsv.moc"
