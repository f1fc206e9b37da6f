/*
 * Tests for loading license samples from a file or device into a LicTable. readLicFile and
 * readLicData fill the table from the lines they read. Each returns a LicLoadResult with ok,
 * linesRead and an error. buildErrorReport and loadFailureMessage turn that error into the text a
 * failed load shows. parseCount turns one count field into a 16-bit value. initGlobLicData resets
 * a table's records. Most slots take their cases from a matching _data table of QTest rows.
 */
#include "LicRecords.h"
#include "util/ErrorReport.h"
#include "data/LicFileReader.h"

#include <QBuffer>
#include <QTest>

using namespace seatwatch;

// Registers LicTable with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(seatwatch::LicTable)

namespace {

// Builds a table of the given size in which every element equals LicData::reset(). The reset
// record has zero counts and "UNDEF" users, as the short-first-line and failing rows show in
// element 0.
LicTable resetTable(int size)
{
    LicTable t(size);
    initGlobLicData(t, true);
    return t;
}

// Resolves a fixture name under the reader fixtures folder through QFINDTESTDATA, so the tests
// find their files whatever the working directory.
QString fixture(const char *name)
{
    return QFINDTESTDATA(QStringLiteral("../fixtures/reader/") + QLatin1String(name));
}

} // namespace


class TestLicFileReader : public QObject {
    Q_OBJECT
private slots:
    void readsFiles_data();
    void readsFiles();
    void failsOnBadCounts_data();
    void failsOnBadCounts();
    void everyLineIsRead();
    void fileOverTheBoundIsRefused();
    void missingFileFailsAndKeepsTable();
    void parseCount_data();
    void parseCount();
    void crLfSplitAcrossReadChunks();
    void endlessLineFailsInsteadOfFillingMemory();
    void initGlobLicDataResetsOnlyWithTrue();
};

// Each row gives a fixture, the table before the load and the table after it. A three-line file
// loaded over the 73-element reset table leaves three elements, so the reader sets the size to the
// lines read.
void TestLicFileReader::readsFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<LicTable>("before");
    QTest::addColumn<LicTable>("expected");

    const LicTable reset73 = resetTable(73);
    QTest::newRow("three samples") << fixture("three_samples.txt") << reset73
                                   << LicTable{licRecord("12-05-2026", "09:00", "licsrv", 8, 4, 4, "anna bert"),
                                               licRecord("12-05-2026", "09:15", "licsrv", 8, 6, 2, "anna bert carl"),
                                               licRecord("12-05-2026", "09:30", "licsrv", 8, 5, 3, "anna")};
    // An empty file loads nothing and leaves the table as it was, reset records included.
    QTest::newRow("empty file keeps table") << fixture("empty.txt") << reset73 << reset73;
    // CR alone and CRLF end a line; an LF alone stays inside the field, so element 1's users read
    // "b\nstill b".
    QTest::newRow("lone CR ends a line, lone LF does not")
        << fixture("line_endings.txt") << LicTable{}
        << LicTable{licRecord("d1", "t1", "h", 1, 1, 0, "a"), licRecord("d2", "t2", "h", 1, 1, 0, "b\nstill b"),
                    licRecord("d3", "t3", "h", 1, 1, 0, "c")};
    // The blank middle line yields a default LicData, not a reset one, even though the table was
    // reset before the load.
    QTest::newRow("blank line makes an empty element")
        << fixture("blank_line.txt") << reset73
        << LicTable{licRecord("d1", "t1", "h", 1, 1, 0, "a"), LicData{}, licRecord("d3", "t3", "h", 1, 1, 0, "c")};
    QTest::newRow("fields after the seventh ignored")
        << fixture("nine_fields.txt") << LicTable{} << LicTable{licRecord("d", "t", "h", 5, 3, 2, "users")};
    // The users field ends at the next separator, so text after a semicolon is dropped like any
    // extra field.
    QTest::newRow("users cut at a semicolon")
        << fixture("users_with_semicolon.txt") << LicTable{} << LicTable{licRecord("d", "t", "h", 5, 3, 2, "anna")};
    // Element 0 survives the first resize and keeps the members the short line does not set;
    // later elements are fresh: empty texts and zeros.
    QTest::newRow("short first line keeps element 0's other members")
        << fixture("short_first_line.txt") << reset73
        << LicTable{licRecord("d1", "t1", "h1", 0, 0, 0, "UNDEF"), licRecord("d2", "t2", "h2", 0, 0, 0, "")};
    // Element 0 keeps the counts and users it held before, since the short line only sets date,
    // time and host.
    QTest::newRow("short first line on a filled element 0")
        << fixture("short_first_line.txt") << LicTable{licRecord("x", "y", "z", 7, 6, 1, "old users")}
        << LicTable{licRecord("d1", "t1", "h1", 7, 6, 1, "old users"), licRecord("d2", "t2", "h2", 0, 0, 0, "")};
    // Counts are rounded half to even, and the 16-bit edges 32767 and -32768 are accepted as they
    // stand.
    QTest::newRow("rounding half to even, blanks, signs, exponent")
        << fixture("rounding.txt") << LicTable{}
        << LicTable{licRecord("d", "t", "h", 2, 4, -4, ""), licRecord("d", "t", "h", 32767, -32768, 0, ""),
                    licRecord("d", "t", "h", 100, 7, 0, "")};
    QTest::newRow("UTF-8 accents") << fixture("accents_utf8.txt") << LicTable{}
                                   << LicTable{licRecord("d", "t", "h", 1, 1, 0, QStringLiteral("Jürgen Łukasz"))};
    // Both the UTF-8 and the Latin-1 fixture must decode to the same accented letters.
    QTest::newRow("Latin-1 accents") << fixture("accents_latin1.txt") << LicTable{}
                                     << LicTable{licRecord("d", "t", "h", 1, 1, 0, QStringLiteral("Jürgen Renée"))};
    QTest::newRow("last line without line end") << fixture("no_final_newline.txt") << LicTable{}
                                                << LicTable{licRecord("d", "t", "h", 1, 2, 3, "u")};
}

// Works on a copy of the row's table. It compares element by element, so a mismatch names the
// first differing index.
void TestLicFileReader::readsFiles()
{
    QFETCH(QString, file);
    QFETCH(LicTable, before);
    QFETCH(LicTable, expected);
    LicTable table = before;
    const LicLoadResult r = readLicFile(file, table);
    QVERIFY(r.ok);
    QVERIFY(!r.error.isError());
    QCOMPARE(table.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(table[i], expected[i]);
}

void TestLicFileReader::failsOnBadCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<LicTable>("expected");
    QTest::addColumn<QString>("sysErr");
    // Lines before the bad one are complete; the bad line's element holds the members before the bad field.
    QTest::newRow("letters in line 4")
        << fixture("bad_count_line4.txt")
        << LicTable{licRecord("d1", "t1", "h", 1, 1, 0, "a"), licRecord("d2", "t2", "h", 1, 1, 0, "b"),
                    licRecord("d3", "t3", "h", 1, 1, 0, "c"), licRecord("d4", "t4", "h", 1, 0, 0, "")}
        << "* SysErr: Type mismatch";
    // 40000 is past the qint16 maximum of 32767, so the count fails with Overflow rather than
    // wrapping.
    QTest::newRow("40000 overflows") << fixture("overflow.txt") << LicTable{licRecord("d", "t", "h", 0, 0, 0, "UNDEF")}
                                     << "* SysErr: Overflow";
    QTest::newRow("empty count") << fixture("empty_count.txt") << LicTable{licRecord("d", "t", "h", 0, 0, 0, "UNDEF")}
                                 << "* SysErr: Type mismatch";
}

// Every case starts from the 73-element reset table, so what survives the failure shows which
// elements the reader rewrote.
void TestLicFileReader::failsOnBadCounts()
{
    QFETCH(QString, file);
    QFETCH(LicTable, expected);
    QFETCH(QString, sysErr);
    LicTable table = resetTable(73);
    const LicLoadResult r = readLicFile(file, table);
    QVERIFY(!r.ok);
    QCOMPARE(table.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(table[i], expected[i]);
    // The error report the window shows for a failed load.
    const QStringList lines = buildErrorReport(r.error, loadFailureMessage(file)).split("\r\n");
    QCOMPARE(lines[3], sysErr);
    QCOMPARE(lines[5], "* Could not load License data from file: " + file);
    QCOMPARE(lines[6], QStringLiteral("* If problem persists, try and fix or delete this file."));
    QCOMPARE(lines[7], QStringLiteral("*"));
    QVERIFY(lines[8].startsWith("*            Report bugs to: "));
}

// Each fixture line stores its own line number in TTime, so element 500 holds "501".
void TestLicFileReader::everyLineIsRead()
{
    // The afternoon of a long day: lines past 501 are samples like any other (the last 99 all
    // have 25 in use), not something to drop.
    LicTable table = resetTable(73);
    const LicLoadResult r = readLicFile(fixture("six_hundred.txt"), table);
    QVERIFY(r.ok);
    QCOMPARE(r.linesRead, 600);
    QCOMPARE(table.size(), 600);
    QCOMPARE(table[500].TTime, QStringLiteral("501"));
    QCOMPARE(table[501], licRecord("d", "502", "h", 25, 25, 0, "u"));
    QCOMPARE(table.last().TTime, QStringLiteral("600"));
    QCOMPARE(table.last().CurrentUsers, qint16(25));
}

// Builds exactly MaxSampleLines CRLF lines in memory; the reserve avoids growing the array line by
// line.
void TestLicFileReader::fileOverTheBoundIsRefused()
{
    const QByteArray line = "12-05-2026;09:00;h;25;3;22;u\r\n";
    QByteArray bytes;
    bytes.reserve(line.size() * (MaxSampleLines + 1));
    for (int i = 0; i < MaxSampleLines; ++i)
        bytes += line;
    {
        QBuffer atBound(&bytes);
        QVERIFY(atBound.open(QIODevice::ReadOnly));
        LicTable table;
        const LicLoadResult r = readLicData(atBound, table);
        QVERIFY(r.ok);
        QCOMPARE(table.size(), MaxSampleLines);
    }
    // One line more is refused whole, not cut to the bound; the report names file and bound.
    bytes += "12-05-2026;23:59;h;25;25;0;u"; // no line end after the last line
    QBuffer over(&bytes);
    QVERIFY(over.open(QIODevice::ReadOnly));
    LicTable table;
    const LicLoadResult r = readLicData(over, table);
    QVERIFY(!r.ok);
    // linesRead stops at the bound. The report check uses the literal 100000, so it must follow
    // MaxSampleLines if that changes.
    QCOMPARE(r.linesRead, MaxSampleLines);
    QCOMPARE(r.error.number, errnum::OutOfMemory);
    const QString report = buildErrorReport(r.error, loadFailureMessage(QStringLiteral("/data/big.txt")));
    QVERIFY2(report.contains(QStringLiteral("more than 100000 lines")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Could not load License data from file: /data/big.txt")));
}

// A missing file must leave the table equal to a fresh reset table of the same size, with every
// element untouched.
void TestLicFileReader::missingFileFailsAndKeepsTable()
{
    LicTable table = resetTable(5);
    const QString missing = QDir::tempPath() + "/seatwatch-no-such-file.txt";
    const LicLoadResult r = readLicFile(missing, table);
    QVERIFY(!r.ok);
    QCOMPARE(table, resetTable(5));
    QCOMPARE(r.error.number, errnum::FileNotFound);
    QVERIFY(buildErrorReport(r.error, loadFailureMessage(missing)).contains("* E R R O R: 53 (Seatwatch)"));
}

// Rows cover trimming of blanks and tabs, half-to-even rounding (2.5 to 2, 3.5 to 4, -2.5 to -2)
// and the 16-bit edges. 32767.5 rounds to 32768 and fails. The value column is ignored on failing
// rows.
void TestLicFileReader::parseCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("blanks around") << "  7 " << true << 7;
    QTest::newRow("tab around") << "\t7\t" << true << 7;
    QTest::newRow("2.5 to even 2") << "2.5" << true << 2;
    QTest::newRow("3.5 to even 4") << "3.5" << true << 4;
    QTest::newRow("-2.5 to even -2") << "-2.5" << true << -2;
    QTest::newRow("upper edge") << "32767" << true << 32767;
    QTest::newRow("lower edge") << "-32768" << true << -32768;
    QTest::newRow("just over by rounding") << "32767.5" << false << 0;
    QTest::newRow("just under") << "-32769" << false << 0;
    QTest::newRow("leading dot") << ".6" << true << 1;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("trailing junk") << "12x" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("huge exponent") << "1e400" << false << 0;
    QTest::newRow("nan word") << "nan" << false << 0;
}

// out starts at 99 so a passing row proves parseCount wrote it. On failure only the error is
// checked.
void TestLicFileReader::parseCount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    qint16 out = 99;
    ErrorInfo error;
    QCOMPARE(seatwatch::parseCount(text, out, error), ok);
    if (ok)
        QCOMPARE(int(out), value);
    else
        QVERIFY(error.isError());
}

// Prepending the fields then cutting back to 64 KiB - 1 bytes puts the first line's CR at index
// 65535. That is the last byte of the first chunk, with the LF first in the next chunk.
void TestLicFileReader::crLfSplitAcrossReadChunks()
{
    // The reader takes 64 KiB at a time; a CR that ends one chunk and an LF that starts the next
    // must still make a single line end, not an extra empty line.
    QByteArray data(64 * 1024 - 1, 'u');
    data.prepend("d;t;h;1;1;0;");
    data.resize(64 * 1024 - 1);
    data += "\r\nd2;t2;h;2;2;0;v\r\n";
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LicTable table;
    QVERIFY(readLicData(buffer, table).ok);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table[1].TDate, QStringLiteral("d2"));
}

// 17 MiB of 'x' after one good line has no line end, so it passes the 16 MiB limit. The good line
// stays as the only element.
void TestLicFileReader::endlessLineFailsInsteadOfFillingMemory()
{
    // A file with no line end in sight (a binary picked by mistake) stops the load once the
    // line passes 16 MiB; the lines before it are kept.
    QByteArray data = "d;t;h;1;2;3;u\r\n" + QByteArray(17 * 1024 * 1024, 'x');
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LicTable table;
    const LicLoadResult r = readLicData(buffer, table);
    QVERIFY(!r.ok);
    QCOMPARE(r.error.number, errnum::OutOfMemory);
    QCOMPARE(r.error.description, QStringLiteral("Line longer than 16 MiB"));
    QCOMPARE(table.size(), 1);
}

// With false the table keeps its contents. With true it keeps its size of 49 and every element
// becomes the reset record.
void TestLicFileReader::initGlobLicDataResetsOnlyWithTrue()
{
    LicTable table(49);
    table[10].TDate = "kept";
    initGlobLicData(table, false);
    QCOMPARE(table[10].TDate, QStringLiteral("kept"));
    initGlobLicData(table, true);
    QCOMPARE(table.size(), 49);
    for (const LicData &d : table)
        QCOMPARE(d, LicData::reset());
}

QTEST_GUILESS_MAIN(TestLicFileReader)
#include "tst_licfilereader.moc"
