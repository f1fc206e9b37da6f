#include "data/BarDetail.h"
#include "LicRecords.h"

#include <QTest>

#include <optional>

using namespace seatwatch;

Q_DECLARE_METATYPE(seatwatch::LicData)

namespace {
const QString host = QStringLiteral("licsrv"); // never shown in the detail

// Three samples that differ in every shown member, so a wrong index is visible in the text.
LicTable threeSamples()
{
    const QString day = QStringLiteral("12-05-2002");
    return {licRecord(day, QStringLiteral("09:00"), host, 8, 4, 4, QStringLiteral("anna")),
            licRecord(day, QStringLiteral("09:15"), host, 8, 6, 2, QStringLiteral("bert")),
            licRecord(day, QStringLiteral("09:30"), host, 8, 5, 3, QStringLiteral("user1"))};
}
} // namespace

class TestBarDetail : public QObject {
    Q_OBJECT
private slots:
    void buildsFourLines_data();
    void buildsFourLines();
    void picksSampleBehindSeries_data();
    void picksSampleBehindSeries();
    void noSampleBehindSeries_data();
    void noSampleBehindSeries();
};

void TestBarDetail::buildsFourLines_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<LicData>("record");
    QTest::addColumn<QString>("expected");

    QTest::newRow("counts in used-max-available order")
        << 3 << licRecord(QStringLiteral("12-05-2002"), QStringLiteral("09:30"), host, 8, 5, 3, QStringLiteral("user1"))
        << QStringLiteral("Series=3   Date=12-05-2002   Time=09:30\r\n"
                          "Licenses: Used=5   Max=8   Available=3\r\n"
                          "Active Users List: \r\n"
                          "user1");
    QTest::newRow("reset record") << 1 << LicData::reset()
                                  << QStringLiteral("Series=1   Date=UNDEF   Time=UNDEF\r\n"
                                                    "Licenses: Used=0   Max=0   Available=0\r\n"
                                                    "Active Users List: \r\n"
                                                    "UNDEF");
    QTest::newRow("negative and extreme counts")
        << 501 << licRecord(QStringLiteral("d"), QStringLiteral("t"), host, -32768, -1, 32767, QStringLiteral("x"))
        << QStringLiteral("Series=501   Date=d   Time=t\r\n"
                          "Licenses: Used=-1   Max=-32768   Available=32767\r\n"
                          "Active Users List: \r\n"
                          "x");
    QTest::newRow("no users: ends with the line break")
        << 2 << licRecord(QStringLiteral("12-05-2002"), QStringLiteral("23:59"), host, 10, 0, 10, QString())
        << QStringLiteral("Series=2   Date=12-05-2002   Time=23:59\r\n"
                          "Licenses: Used=0   Max=10   Available=10\r\n"
                          "Active Users List: \r\n");
    QTest::newRow("texts copied as stored")
        << 7 << licRecord(QStringLiteral(" 5-12-2002 "), QStringLiteral("9:05"), host, 3, 3, 0,
                       QStringLiteral("anna; bert\tcarl \u00e9mile\n"))
        << QStringLiteral("Series=7   Date= 5-12-2002    Time=9:05\r\n"
                          "Licenses: Used=3   Max=3   Available=0\r\n"
                          "Active Users List: \r\n"
                          "anna; bert\tcarl \u00e9mile\n");
}

void TestBarDetail::buildsFourLines()
{
    QFETCH(int, series);
    QFETCH(LicData, record);
    QFETCH(QString, expected);
    QCOMPARE(buildBarDetail(series, record), expected);
}

void TestBarDetail::picksSampleBehindSeries_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("expected");
    QTest::newRow("series 1 is the first line")
        << 1 << QStringLiteral("Series=1   Date=12-05-2002   Time=09:00\r\n"
                               "Licenses: Used=4   Max=8   Available=4\r\nActive Users List: \r\nanna");
    QTest::newRow("last series is the last line")
        << 3 << QStringLiteral("Series=3   Date=12-05-2002   Time=09:30\r\n"
                               "Licenses: Used=5   Max=8   Available=3\r\nActive Users List: \r\nuser1");
}

void TestBarDetail::picksSampleBehindSeries()
{
    QFETCH(int, series);
    QFETCH(QString, expected);
    const std::optional<QString> text = barDetailFor(series, threeSamples());
    QVERIFY(text.has_value());
    QCOMPARE(*text, expected);
}

void TestBarDetail::noSampleBehindSeries_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("tableSize");
    QTest::newRow("one past the end") << 4 << 3;
    QTest::newRow("bar of a longer, older drawing") << 30 << 4;
    QTest::newRow("series 0") << 0 << 3;
    QTest::newRow("negative series") << -1 << 3;
    QTest::newRow("smallest 16-bit series") << -32768 << 3;
    QTest::newRow("empty table") << 1 << 0;
    // Beyond 16 bits a series must not wrap round onto a real sample (65537 - 1 wraps to 0).
    QTest::newRow("series 65537") << 65537 << 3;
    QTest::newRow("series 65536 + 3") << 65539 << 3;
}

void TestBarDetail::noSampleBehindSeries()
{
    QFETCH(int, series);
    QFETCH(int, tableSize);
    LicTable table = threeSamples();
    table.resize(tableSize);
    QVERIFY(!barDetailFor(series, table).has_value());
}

QTEST_GUILESS_MAIN(TestBarDetail)
#include "tst_bardetail.moc"
