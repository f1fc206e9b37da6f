/*
 * Tests that formatLicLine writes one CRLF-ended line of seven semicolon-separated fields.
 * readLicData must read that line back as the same record, or as the record that sanitizeLicData
 * predicts when texts hold separators, line breaks, control characters or lone surrogates.
 */
#include "LicRecords.h"
#include "data/LicFileReader.h"
#include "data/LicLineWriter.h"

#include <QBuffer>
#include <QTest>

using namespace seatwatch;

// Registers LicData so single records can be QTest data columns.
Q_DECLARE_METATYPE(seatwatch::LicData)

class TestLicLineWriter : public QObject {
    Q_OBJECT
private slots:
    void exactLine();
    void roundTrip_data();
    void roundTrip();
    void manyLinesReadBackInOrder();
};

namespace {

// Parses the bytes through an in-memory QBuffer over a copy. A failed load returns an empty table,
// so comparisons fail rather than match partial results.
LicTable readBack(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LicTable table;
    const LicLoadResult result = readLicData(buffer, table);
    if (!result.ok)
        table.clear();
    return table;
}

} // namespace

// Fields come in record order with counts in decimal and a CRLF at the end.
void TestLicLineWriter::exactLine()
{
    const LicData d = licRecord("12-05-2026", "09:30", "lichost01", 25, 3, 22, "abauer bchen cdiaz");
    QCOMPARE(formatLicLine(d), QByteArray("12-05-2026;09:30;lichost01;25;3;22;abauer bchen cdiaz\r\n"));
}

// Each row pairs the record written with the record reading it back must give.
void TestLicLineWriter::roundTrip_data()
{
    QTest::addColumn<LicData>("written");
    QTest::addColumn<LicData>("readBack");

    const LicData plain = licRecord("12-05-2026", "09:30", "lichost01", 25, 3, 22, "abauer bchen");
    QTest::newRow("plain") << plain << plain;
    const LicData accents =
        licRecord("12-05-2026", "09:30", QString::fromUtf8("hôte-zürich"), 25, 2, 23, QString::fromUtf8("josé björn 王芳"));
    QTest::newRow("accents and wide characters") << accents << accents;
    const LicData limits = licRecord("01-07-2026", "00:00", "h", -32768, 32767, -1, "u");
    QTest::newRow("negative counts and 16-bit limits") << limits << limits;
    const LicData noUsers = licRecord("12-05-2026", "23:59", "lichost01", 25, 0, 25, "");
    QTest::newRow("empty users") << noUsers << noUsers;
    const LicData blanks = licRecord(" 12-05-2026", "09:30 ", "  ", 1, 1, 0, " a  b ");
    QTest::newRow("blanks are kept as they stand") << blanks << blanks;
    // A semicolon inside a text is written as a comma, so the line keeps exactly seven fields.
    QTest::newRow("separator in texts")
        << licRecord("12-05-2026", "09:30", "a;b", 25, 1, 24, "x;y;z")
        << licRecord("12-05-2026", "09:30", "a,b", 25, 1, 24, "x,y,z");
    // CR, LF, tab and NUL each become one blank: "12-05\r\n-2026" reads back as "12-05  -2026"
    // with two blanks.
    QTest::newRow("line breaks and control characters in texts")
        << licRecord("12-05\r\n-2026", "09:\r30", "host\n", 25, 1, 24, QString("a\tb") + QChar(0) + "c")
        << licRecord("12-05  -2026", "09: 30", "host ", 25, 1, 24, "a b c");
    // A lone surrogate can't be encoded, so it reads back as the replacement character.
    QTest::newRow("lone surrogate")
        << licRecord("d", "t", QString(QChar(0xD800)), 1, 1, 0, "u")
        << licRecord("d", "t", QString(QChar::ReplacementCharacter), 1, 1, 0, "u");
}

// Exactly one CR, one LF and six separators prove no text added a field or a line. The last check
// ties sanitizeLicData to what the reader really returns.
void TestLicLineWriter::roundTrip()
{
    QFETCH(LicData, written);
    QFETCH(LicData, readBack);
    const QByteArray line = formatLicLine(written);
    QVERIFY(line.endsWith("\r\n"));
    QCOMPARE(line.count('\r'), 1);
    QCOMPARE(line.count('\n'), 1);
    QCOMPARE(line.count(';'), 6);
    const LicTable table = ::readBack(line);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0], readBack);
    QCOMPARE(sanitizeLicData(written), readBack);
}

// Times step by ten minutes from 07:00, so i = 13 gives "09:10". In-use counts cycle 0 to 25 with
// free seats 25 minus that. Every third record, i = 0, 3 and so on, has empty users.
void TestLicLineWriter::manyLinesReadBackInOrder()
{
    LicTable written;
    QByteArray file;
    for (int i = 0; i < 50; ++i) {
        written.append(licRecord("12-05-2026", QString::asprintf("%02d:%02d", i / 6 + 7, i % 6 * 10), "h", 25,
                              qint16(i % 26), qint16(25 - i % 26), i % 3 ? QStringLiteral("u%1").arg(i) : QString()));
        file += formatLicLine(written.back());
    }
    QCOMPARE(::readBack(file), written);
}

QTEST_GUILESS_MAIN(TestLicLineWriter)
#include "tst_liclinewriter.moc"
