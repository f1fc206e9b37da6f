// The licence expiry warning in the main window, through the real window: the title strip warns
// while the collector's alert state holds an expiry warning (beside the usage alert), says which
// licence on which host, tells the tray once per episode, and stays as usual once the state says
// the licence was renewed, with expiry_warn_days=0, or for files of the past.
#include "MainWindowRig.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace seatwatch;

namespace {

const QColor usualStrip(0x80, 0x80, 0x80);

// The day's first sample, nobody working yet: a day file names its day from the second line on.
void startDay(TempProgramFolder &folder)
{
    QVERIFY(folder.writeFile("data/curData12_5.txt", "12-05-2026;07:00;licsrv;40;0;40;\r\n"));
}

// A collector that stores inUse of 40 as the next sample of the rig's day (12-05-2026) and
// leaves the alert state as the collector would have written it.
void collect(MainWindowRig &rig, int step, int inUse, const QByteArray &state)
{
    QVERIFY(rig.folder.writeFile("data/getLicData.alert", state));
    QVERIFY(rig.folder.writeCollector(QStringLiteral("printf '12-05-2026;09:%1;licsrv;40;%2;%3;anna\\r\\n' >> data/curData12_5.txt")
                                          .arg(step, 2, 10, QLatin1Char('0'))
                                          .arg(inUse)
                                          .arg(40 - inUse)
                                          .toLatin1()));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
}

bool warningShown(const MainWindowRig &rig)
{
    return rig.ui().swTitleLbl->grab().toImage().pixelColor(3, 3) != usualStrip;
}

} // namespace

class TestExpiryBanner : public QObject {
    Q_OBJECT
private slots:
    void stripFromAlertState_data();
    void stripFromAlertState();
    void episodeOverAndAgain();
    void filesOfThePastDoNotWarn();
};

void TestExpiryBanner::stripFromAlertState_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>("tip"); // empty: no warning

    const QByteArray usage = "alert_at=90%\n";
    QTest::newRow("expiry alone, default days")
        << QByteArray() << QByteArray("licsrv;expiry;2026-12-24;warning\r\n") << 10
        << "Licence on licsrv expires 2026-12-24";
    QTest::newRow("beside the usage alert")
        << usage << QByteArray("licsrv;above\r\nlicsrv;expiry;2026-12-24;warning\r\n") << 38
        << "38 of 40 licences in use at 09:00: at or over alert_at=90%\nLicence on licsrv expires 2026-12-24";
    QTest::newRow("two hosts, one renewed")
        << QByteArray("expiry_warn_days=60\n")
        << QByteArray("lic02;expiry;2026-12-01;renewed\r\nlicsrv;expiry;2027-01-20;warning\r\n"
                      "lic03;expiry;2026-12-01;warning\r\n")
        << 10 << "Licence on licsrv expires 2027-01-20\nLicence on lic03 expired 2026-12-01";
    QTest::newRow("expires today") << QByteArray() << QByteArray("licsrv;expiry;2026-12-05;warning\r\n") << 10
                                   << "Licence on licsrv expires 2026-12-05";
    QTest::newRow("renewed") << QByteArray() << QByteArray("licsrv;expiry;2026-12-24;renewed\r\n") << 10 << "";
    QTest::newRow("switched off") << QByteArray("expiry_warn_days=0\n") << QByteArray("licsrv;expiry;2026-12-24;warning\r\n")
                                  << 10 << "";
    QTest::newRow("invalid settings file") << QByteArray("expiry_warn_days=soon\n")
                                           << QByteArray("licsrv;expiry;2026-12-24;warning\r\n") << 10 << "";
    QTest::newRow("unreadable line") << QByteArray() << QByteArray("licsrv;expiry;12/24/2026;warning\r\n") << 10 << "";
    QTest::newRow("markup in a host stays text")
        << QByteArray() << QByteArray("<b>lic</b>;expiry;2026-12-24;warning\r\n") << 10
        << "<p style='white-space:pre'>Licence on &lt;b&gt;lic&lt;/b&gt; expires 2026-12-24</p>";
}

void TestExpiryBanner::stripFromAlertState()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, state);
    QFETCH(int, inUse);
    QFETCH(QString, tip);
    MainWindowRig rig(true, [&](TempProgramFolder &folder) {
        startDay(folder);
        if (!settings.isNull())
            QVERIFY(folder.writeFile("getLicData.conf", settings));
    });
    collect(rig, 0, inUse, state);
    QCOMPARE(warningShown(rig), !tip.isEmpty());
    QCOMPARE(rig.ui().swTitleLbl->toolTip(), tip);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-05-2026 (licsrv)"));
    QVERIFY(rig.sink.boxes.isEmpty());
    // One tray notification per warning host (and one for the usage episode).
    const int expected = tip.isEmpty() ? 0 : int(tip.count(QLatin1Char('\n')) + 1);
    QCOMPARE(rig.tray.shown.size(), expected);
}

void TestExpiryBanner::episodeOverAndAgain()
{
    MainWindowRig rig(true, startDay);
    const QByteArray standing = "licsrv;expiry;2026-12-24;warning\r\n";
    collect(rig, 0, 10, standing);
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
    QCOMPARE(rig.tray.shown[0].first, QStringLiteral("Seatwatch: licence expiring"));
    QCOMPARE(rig.tray.shown[0].second, QStringLiteral("Licence on licsrv expires 2026-12-24"));
    collect(rig, 1, 11, standing); // the same episode: shown, not notified again
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
    collect(rig, 2, 12, "licsrv;expiry;2026-12-24;renewed\r\n");
    QVERIFY(!warningShown(rig));
    QVERIFY(rig.ui().swTitleLbl->toolTip().isEmpty());
    collect(rig, 3, 12, "licsrv;expiry;2026-12-28;warning\r\n"); // a new episode
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 2);
    QCOMPARE(rig.tray.shown[1].second, QStringLiteral("Licence on licsrv expires 2026-12-28"));
}

void TestExpiryBanner::filesOfThePastDoNotWarn()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        startDay(folder);
        QVERIFY(folder.writeFile("data/curData12_4.txt", "12-04-2026;16:00;licsrv;40;10;30;anna\r\n"
                                                         "12-04-2026;16:10;licsrv;40;11;29;anna\r\n"));
    });
    collect(rig, 0, 10, "licsrv;expiry;2026-12-24;warning\r\n");
    QVERIFY(warningShown(rig));
    rig.chooser.choose(rig.folder.file("data/curData12_4.txt"));
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-04-2026 (licsrv)"));
    QVERIFY(!warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
}

QTEST_MAIN(TestExpiryBanner)
#include "tst_expirybanner.moc"
