#include "data/AlertThreshold.h"

#include <QTest>

using namespace seatwatch;

class TestAlertThreshold : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestAlertThreshold::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<int>("at40");     // licences in use that reach it, of 40
    QTest::addColumn<int>("rearm40");  // use must fall to this to re-arm, of 40
    QTest::addColumn<int>("at100");
    QTest::addColumn<int>("rearm100");

    QTest::newRow("percentage rounds up") << "90%" << true << "90%" << 36 << 34 << 90 << 85;
    QTest::newRow("blanks around") << " 75 % " << true << "75%" << 30 << 28 << 75 << 70;
    QTest::newRow("count") << "23" << true << "23" << 23 << 21 << 23 << 18;
    QTest::newRow("the whole pool") << "100%" << true << "100%" << 40 << 38 << 100 << 95;
    QTest::newRow("empty is off") << "" << true << "" << 0 << 0 << 0 << 0;
    QTest::newRow("zero") << "0" << false << "" << 0 << 0 << 0 << 0;
    QTest::newRow("over 100%") << "101%" << false << "" << 0 << 0 << 0 << 0;
    QTest::newRow("fraction") << "90.5%" << false << "" << 0 << 0 << 0 << 0;
    QTest::newRow("negative") << "-3" << false << "" << 0 << 0 << 0 << 0;
    QTest::newRow("words") << "most" << false << "" << 0 << 0 << 0 << 0;
}

void TestAlertThreshold::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    AlertThreshold t;
    t.kind = AlertThreshold::Kind::Count;
    t.value = 7; // untouched on failure
    QString error;
    QCOMPARE(parseAlertThreshold(text, t, &error), ok);
    if (!ok) {
        QVERIFY2(error.contains(QStringLiteral("alert_at \"%1\"").arg(text)), qPrintable(error));
        QCOMPARE(t.value, 7);
        return;
    }
    QTEST(t.text(), "normalised");
    if (!t.isSet())
        return;
    QTEST(t.licences(40), "at40");
    QTEST(t.rearmAtOrBelow(40), "rearm40");
    QTEST(t.licences(100), "at100");
    QTEST(t.rearmAtOrBelow(100), "rearm100");
    QVERIFY(t.reached(t.licences(40), 40));
    QVERIFY(!t.reached(t.licences(40) - 1, 40));
}

QTEST_GUILESS_MAIN(TestAlertThreshold)
#include "tst_alertthreshold.moc"
