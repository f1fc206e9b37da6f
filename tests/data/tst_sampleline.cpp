// The tools' sample-line rule: which lines are samples and why the others are not, month lines,
// and every line the writer can write read back as the record it wrote.
#include "LicRecords.h"
#include "data/LicLineWriter.h"
#include "data/SampleLine.h"

#include <QTest>

using namespace seatwatch;

// Registers LicData so the rows below can carry whole expected records as a QTest column and
// QFETCH type.
Q_DECLARE_METATYPE(seatwatch::LicData)

class TestSampleLine : public QObject {
    Q_OBJECT
private slots:
    void dayLines_data();
    void dayLines();
    void monthLines_data();
    void monthLines();
    void writtenLinesReadBack_data();
    void writtenLinesReadBack();
};

void TestSampleLine::dayLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason"); // empty: a sample
    // expected is compared only when reason is empty, and rejected rows carry a default record.
    QTest::addColumn<LicData>("expected");

    const LicData none;
    QTest::newRow("the collector's line") << QByteArray("12-05-2026;09:30;lic01;25;3;22;abauer bchen") << QString()
                                          << licRecord("12-05-2026", "09:30", "lic01", 25, 3, 22, "abauer bchen");
    QTest::newRow("no users") << QByteArray("12-05-2026;23:59;lic01;25;0;25;") << QString()
                              << licRecord("12-05-2026", "23:59", "lic01", 25, 0, 25, "");
    // Fields after the seventh are dropped rather than treated as an error.
    QTest::newRow("eighth field ignored") << QByteArray("12-05-2026;09:30;lic01;25;3;22;a;extra") << QString()
                                          << licRecord("12-05-2026", "09:30", "lic01", 25, 3, 22, "a");
    // Counts may carry surrounding blanks and a fraction; 2.5 rounds half to even, giving 2, not
    // 3.
    QTest::newRow("blanks and a fraction: half to even")
        << QByteArray("12-05-2026;09:30;lic01; 25 ;2.5;\t22;") << QString()
        << licRecord("12-05-2026", "09:30", "lic01", 25, 2, 22, "");
    // Host and users keep their blanks exactly as written; only the counts are trimmed.
    QTest::newRow("blanks in texts kept") << QByteArray("12-05-2026;09:30; lic01 ;25;3;22; a  b ") << QString()
                                          << licRecord("12-05-2026", "09:30", " lic01 ", 25, 3, 22, " a  b ");
    QTest::newRow("UTF-8 user") << QByteArray("12-05-2026;09:30;lic01;25;1;24;jos\xc3\xa9") << QString()
                                << licRecord("12-05-2026", "09:30", "lic01", 25, 1, 24, QString::fromUtf8("josé"));
    // The byte 0xE9 on its own is not valid UTF-8, yet this row must give the same name as the
    // UTF-8 row above.
    QTest::newRow("Latin-1 user") << QByteArray("12-05-2026;09:30;lic01;25;1;24;jos\xe9") << QString()
                                  << licRecord("12-05-2026", "09:30", "lic01", 25, 1, 24, QString::fromUtf8("josé"));
    // ESC and NUL each turn into one blank, so the host reads as "lic 01" and the users as "a b".
    QTest::newRow("NUL and ESC cleaned as the writer cleans them")
        << QByteArray("12-05-2026;09:30;lic\x1b" "01;25;2;23;a") + '\0' + "b" << QString()
        << licRecord("12-05-2026", "09:30", "lic 01", 25, 2, 23, "a b");
    // The C1 byte 0x85 also becomes a blank, while the Latin-1 é after it is kept.
    QTest::newRow("C1 control in a Latin-1 line cleaned")
        << QByteArray("12-05-2026;09:30;lic01;25;1;24;a\x85\xe9") << QString()
        << licRecord("12-05-2026", "09:30", "lic01", 25, 1, 24, QString::fromUtf8("a é"));

    // From here on every line is rejected, and the reason text must match exactly.
    QTest::newRow("empty line") << QByteArray() << "empty line" << none;
    // Seven fields are required even when users is empty; six fields with no trailing separator is
    // too few.
    QTest::newRow("six fields: no users field") << QByteArray("12-05-2026;09:30;lic01;25;3;22")
                                                << "fewer than seven fields" << none;
    QTest::newRow("one field") << QByteArray("12-05-2026") << "fewer than seven fields" << none;
    QTest::newRow("year missing") << QByteArray("12-05;09:30;lic01;25;3;22;a") << "date is not mm-dd-yyyy" << none;
    // The date must be a real calendar day, not just the right shape: November has 30 days.
    QTest::newRow("day 31 of November") << QByteArray("11-31-2026;09:30;lic01;25;3;22;a") << "date is not mm-dd-yyyy"
                                        << none;
    QTest::newRow("ISO date") << QByteArray("2026-12-05;09:30;lic01;25;3;22;a") << "date is not mm-dd-yyyy" << none;
    // Unlike the counts, the date may not have a surrounding blank.
    QTest::newRow("date with a blank") << QByteArray(" 12-05-2026;09:30;lic01;25;3;22;a") << "date is not mm-dd-yyyy"
                                       << none;
    QTest::newRow("one-digit hour") << QByteArray("12-05-2026;9:30;lic01;25;3;22;a") << "time is not HH:MM" << none;
    QTest::newRow("minute 60") << QByteArray("12-05-2026;09:60;lic01;25;3;22;a") << "time is not HH:MM" << none;
    QTest::newRow("seconds") << QByteArray("12-05-2026;09:30:10;lic01;25;3;22;a") << "time is not HH:MM" << none;
    // A month file's day-plus-time field is rejected in the default day-file mode.
    QTest::newRow("a month line's time") << QByteArray("12-05-2026;12-05 09:30;lic01;25;3;22;a")
                                         << "time is not HH:MM" << none;
    QTest::newRow("no host") << QByteArray("12-05-2026;09:30;;25;3;22;a") << "no licence host" << none;
    // An empty count is rejected, and every count must fit in 16 bits, so 40000, which is above
    // 32767, fails too.
    QTest::newRow("empty count") << QByteArray("12-05-2026;09:30;lic01;25;;22;a")
                                 << "count is not a number in -32768..32767" << none;
    QTest::newRow("count too big") << QByteArray("12-05-2026;09:30;lic01;40000;3;22;a")
                                   << "count is not a number in -32768..32767" << none;
    QTest::newRow("letters in a count") << QByteArray("12-05-2026;09:30;lic01;25;3;2x;a")
                                        << "count is not a number in -32768..32767" << none;
}

// Parses each line twice, once from raw bytes and once from decodeLine's text, and requires both
// readings to agree on accept or reject and on the record.
void TestSampleLine::dayLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    QFETCH(LicData, expected);
    LicData fromBytes, fromText;
    // why starts as "unset" to prove that an accepted line leaves the reason untouched.
    QString why = QStringLiteral("unset"), whyText;
    QCOMPARE(parseSampleLine(QByteArrayView(line), fromBytes, &why), reason.isEmpty());
    QCOMPARE(why, reason.isEmpty() ? QStringLiteral("unset") : reason);
    // The decoded line reads the same: the collector's archive step parses text, the tools bytes.
    QCOMPARE(parseSampleLine(QStringView(decodeLine(line)), fromText, &whyText), reason.isEmpty());
    if (reason.isEmpty()) {
        QCOMPARE(fromBytes, expected);
        QCOMPARE(fromText, expected);
    } else {
        // For a rejected line, the text path must give the same reason as the byte path.
        QCOMPARE(whyText, reason);
    }
}

void TestSampleLine::monthLines_data()
{
    QTest::addColumn<QByteArray>("line");
    // Both modes run on the same line, and no row here is accepted by both of them.
    QTest::addColumn<bool>("monthSample");
    QTest::addColumn<bool>("daySample");

    // A month line's time field must start with the same mm-dd as its date, followed by a blank
    // and HH:MM.
    QTest::newRow("as the collector writes it") << QByteArray("12-05-2026;12-05 09:30;lic01;25;21;4;a") << true << false;
    QTest::newRow("another day in front") << QByteArray("12-05-2026;12-04 09:30;lic01;25;21;4;a") << false << false;
    QTest::newRow("no day in front") << QByteArray("12-05-2026;09:30;lic01;25;21;4;a") << false << true;
    QTest::newRow("one-digit hour") << QByteArray("12-05-2026;12-05 9:30;lic01;25;21;4;a") << false << false;
    QTest::newRow("five fields") << QByteArray("12-05-2026;12-05 09:30;lic01;25;21") << false << false;
}

void TestSampleLine::monthLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, monthSample);
    QFETCH(bool, daySample);
    LicData d;
    QCOMPARE(parseSampleLine(QByteArrayView(line), d, nullptr, nullptr, SampleLineKind::MonthFile), monthSample);
    // In MonthFile mode the fifth field is still read as the in-use count, which is 21 in every
    // row.
    if (monthSample)
        QCOMPARE(d.CurrentUsers, qint16(21));
    // d is reused, and for the day-mode parse only the result is checked.
    QCOMPARE(parseSampleLine(QByteArrayView(line), d), daySample);
}

void TestSampleLine::writtenLinesReadBack_data()
{
    QTest::addColumn<LicData>("written");
    // Every row shares the date, time and counts, and only the host and users vary.
    auto sample = [](const QString &host, const QString &users) {
        return licRecord("12-05-2026", "09:30", host, 25, 3, 22, users);
    };
    QTest::newRow("plain") << sample("lic01", "abauer bchen");
    // Separators and CR or LF inside texts must not split the written line into extra fields or
    // lines.
    QTest::newRow("separators and line breaks") << sample("a;b\r\nc", "x;y\rz\n");
    QTest::newRow("control characters") << sample(QString::fromUtf8("lic\x1b[0m"), QStringLiteral("a") + QChar(0) + "b\t");
    QTest::newRow("wide characters") << sample(QString::fromUtf8("hôte-zürich"), QString::fromUtf8("josé 王芳 😀"));
    // A lone surrogate cannot be encoded as it is, which is why the read-back is compared with the
    // sanitized record and not the original.
    QTest::newRow("lone surrogate") << sample("lic01", QStringLiteral("a") + QChar(0xd800) + "b");
    // The host is exactly MaxHostBytes long and the users field is 4000 characters, both at sizes
    // the writer must still round-trip.
    QTest::newRow("longest host and users") << sample(QString(MaxHostBytes, 'h'), QString(4000, 'u'));
    // Counts at both ends of the qint16 range, and a negative available count, must survive
    // formatting.
    QTest::newRow("16-bit limits") << licRecord("01-07-2026", "00:00", "h", -32768, 32767, -1, "");
    QTest::newRow("blank host") << sample(" ", " ");
}

void TestSampleLine::writtenLinesReadBack()
{
    QFETCH(LicData, written);
    // formatLicLine ends the line with two bytes that are not part of the sample, and chopped(2)
    // removes them before parsing.
    const QByteArray line = formatLicLine(written).chopped(2);
    LicData read;
    QString why;
    QVERIFY2(parseSampleLine(QByteArrayView(line), read, &why), qPrintable(why));
    // The record read back must equal sanitizeLicData of the input, so the writer's cleaning is
    // the only change a round trip may make.
    QCOMPARE(read, sanitizeLicData(written));
}

QTEST_GUILESS_MAIN(TestSampleLine)
#include "tst_sampleline.moc"
