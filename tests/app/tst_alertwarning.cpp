// The alert threshold in the main window, through the real window and a real collector script
// in a throw-away program folder: the title strip turns amber (and back) with the latest sample
// of today, one tray notification per episode, never a box, and nothing from a missing, silent
// or bad settings file or from a file of the past.
#include "MainWindowRig.h"

#include "app/SystemTrayNotifier.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <cmath>

using namespace seatwatch;

namespace {

const QByteArray alerting = "alert_command=page-admins {in_use}\n";
const QColor usualStrip(0x80, 0x80, 0x80);

QByteArray sampleLine(int step, int inUse, int max)
{
    return QStringLiteral("12-05-2026;09:%1;licsrv;%2;%3;%4;anna")
        .arg(step, 2, 10, QLatin1Char('0'))
        .arg(max)
        .arg(inUse)
        .arg(max - inUse)
        .toLatin1();
}

// The day's first sample, nobody working yet: a day file names its day from the second line on.
bool startDay(TempProgramFolder &folder, int max)
{
    return folder.writeFile("data/curData12_5.txt", QStringLiteral("12-05-2026;07:00;licsrv;%1;0;%1;\r\n").arg(max).toLatin1());
}

// One click on "Get Data Now" with a collector that stores inUse of max as the next sample.
void collect(MainWindowRig &rig, int step, int inUse, int max)
{
    QVERIFY(rig.folder.writeCollector("printf '" + sampleLine(step, inUse, max) + "\\r\\n' >> data/curData12_5.txt"));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
}

// The strip's background as painted, a little inside its frame.
QColor stripPixel(const MainWindowRig &rig)
{
    const QImage image = rig.ui().swTitleLbl->grab().toImage();
    return image.pixelColor(3, 3);
}

bool warningShown(const MainWindowRig &rig)
{
    return stripPixel(rig) != usualStrip;
}

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Contrast ratio of the strip's text against its background, as accessibility guides count it.
double stripContrast(const MainWindowRig &rig)
{
    const QPalette pal = rig.ui().swTitleLbl->palette();
    const double a = luminance(pal.color(QPalette::WindowText));
    const double b = luminance(pal.color(QPalette::Window));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

class TestAlertWarning : public QObject {
    Q_OBJECT
private slots:
    void latestSampleAgainstThreshold_data();
    void latestSampleAgainstThreshold();
    void editedSettingsCountWithoutRestart();
    void filesOfThePastDoNotWarn();
    void noTrayShowsNothing();
};

void TestAlertWarning::latestSampleAgainstThreshold_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: no settings file at all
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int>>("inUse");
    QTest::addColumn<QString>("warnings"); // W: the strip warns after that sample
    QTest::addColumn<int>("notifications");

    const QByteArray percent = "alert_at=90%\r\n" + alerting; // 36 of 40; rearmed at 34 or below
    QTest::newRow("percent, fell to normal and rose again")
        << percent << 40 << QList<int>{10, 37, 38, 20, 39} << "-WW-W" << 2;
    QTest::newRow("percent, dip above the rearm level is one episode")
        << percent << 40 << QList<int>{36, 35, 37, 34, 36} << "W-W-W" << 2;
    // 23 licences of 25: rearmed at 21 or below.
    QTest::newRow("count") << QByteArray("# seats\nalert_at = 23\n") + alerting << 25 << QList<int>{25, 24, 23, 22, 23}
                           << "WWW-W" << 1;
    QTest::newRow("count above the maximum") << QByteArray("alert_at=30\n") + alerting << 25 << QList<int>{25, 25} << "--" << 0;
    QTest::newRow("no settings file") << QByteArray() << 40 << QList<int>{40, 40} << "--" << 0;
    QTest::newRow("no alert_at") << QByteArray("host=lic01\nproduct=ClearCase\n") << 40 << QList<int>{40} << "-" << 0;
    QTest::newRow("empty alert_at") << QByteArray("alert_at=\n") << 40 << QList<int>{40} << "-" << 0;
    QTest::newRow("bad alert_at") << QByteArray("alert_at=150%\n") + alerting << 40 << QList<int>{40} << "-" << 0;
    // A threshold for the window alone, with no command for the collector to run.
    QTest::newRow("alert_at without alert_command") << QByteArray("alert_at=90%\n") << 40 << QList<int>{10, 37}
                                                    << "-W" << 1;
    QTest::newRow("alert_command without alert_at") << alerting << 40 << QList<int>{40} << "-" << 0;
    QTest::newRow("unknown key") << percent + "alert=yes\n" << 40 << QList<int>{40} << "-" << 0;
}

void TestAlertWarning::latestSampleAgainstThreshold()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, max);
    QFETCH(QList<int>, inUse);
    QFETCH(QString, warnings);
    QFETCH(int, notifications);

    MainWindowRig rig(true, [&](TempProgramFolder &folder) {
        QVERIFY(startDay(folder, max));
        if (!settings.isNull())
            QVERIFY(folder.writeFile("getLicData.conf", settings));
    });
    for (int i = 0; i < inUse.size(); ++i) {
        collect(rig, i, inUse[i], max);
        const bool expected = warnings[i] == QLatin1Char('W');
        QVERIFY2(warningShown(rig) == expected, qPrintable(QStringLiteral("after sample %1 of %2").arg(inUse[i]).arg(max)));
        QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-05-2026 (licsrv)")); // the text stays
        QCOMPARE(rig.ui().swTitleLbl->textFormat(), Qt::PlainText);
        if (expected) {
            QCOMPARE(stripPixel(rig), rig.ui().swTitleLbl->palette().color(QPalette::Window));
            QVERIFY2(stripContrast(rig) >= 7.0, qPrintable(QString::number(stripContrast(rig))));
            QVERIFY(rig.ui().swTitleLbl->toolTip().contains(QStringLiteral("%1 of %2 licences in use at 09:%3")
                                                                 .arg(inUse[i])
                                                                 .arg(max)
                                                                 .arg(i, 2, 10, QLatin1Char('0'))));
        } else {
            QVERIFY(rig.ui().swTitleLbl->toolTip().isEmpty());
        }
    }
    QVERIFY(rig.sink.boxes.isEmpty()); // said without a box, and a bad file is the collector's to report
    QCOMPARE(rig.tray.shown.size(), notifications);
    for (const auto &shown : rig.tray.shown)
        QVERIFY2(shown.second.contains(QStringLiteral(" of %1 licences in use at 09:").arg(max)), qPrintable(shown.second));
}

void TestAlertWarning::editedSettingsCountWithoutRestart()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) { QVERIFY(startDay(folder, 40)); });
    collect(rig, 0, 39, 40);
    QVERIFY(!warningShown(rig));
    QVERIFY(rig.folder.writeFile("getLicData.conf", "alert_at=90%\n" + alerting));
    collect(rig, 1, 39, 40);
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
    QVERIFY(rig.tray.shown[0].second.contains("39 of 40 licences in use at 09:01 (alert_at=90%)"));
    // A threshold raised over the use ends the warning; lowered again, it is a new episode.
    QVERIFY(rig.folder.writeFile("getLicData.conf", "alert_at=40\n" + alerting));
    collect(rig, 2, 39, 40);
    QVERIFY(!warningShown(rig));
    QCOMPARE(stripPixel(rig), usualStrip);
    QVERIFY(rig.folder.writeFile("getLicData.conf", "alert_at=39\n" + alerting));
    collect(rig, 3, 39, 40);
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 2);
    // Taken away, the threshold leaves the strip as usual.
    QVERIFY(QFile::remove(rig.folder.file("getLicData.conf")));
    collect(rig, 4, 39, 40);
    QVERIFY(!warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 2);
}

void TestAlertWarning::filesOfThePastDoNotWarn()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(startDay(folder, 40));
        QVERIFY(folder.writeFile("getLicData.conf", "alert_at=90%\n" + alerting));
        QVERIFY(folder.writeFile("data/curData12_4.txt", "12-04-2026;16:00;licsrv;40;40;0;anna\r\n"
                                                         "12-04-2026;16:10;licsrv;40;40;0;anna\r\n"));
        QVERIFY(folder.writeFile("data/Month/curData11_2.txt", "11-02-2026;16:00;licsrv;40;40;0;anna\r\n"
                                                               "11-02-2026;16:10;licsrv;40;39;1;anna\r\n"));
    });
    auto view = [&rig](const QString &relative) {
        rig.chooser.choose(rig.folder.file(relative));
        QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    };
    // Days of the past at their limit: charted, never warned of.
    view("data/curData12_4.txt");
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-04-2026 (licsrv)"));
    QVERIFY(!warningShown(rig));
    rig.ui().swHistoricalCombo->setCurrentText("Month");
    view("data/Month/curData11_2.txt");
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("11-02-2026 (licsrv)"));
    QVERIFY(!warningShown(rig));
    QVERIFY(rig.tray.shown.isEmpty());

    // Today at the threshold warns; a look at the past puts the strip back, and coming back to
    // today warns again within the same episode.
    collect(rig, 0, 38, 40);
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
    rig.ui().swHistoricalCombo->setCurrentText("Day");
    view("data/curData12_4.txt");
    QVERIFY(!warningShown(rig));
    collect(rig, 1, 37, 40);
    QVERIFY(warningShown(rig));
    view("data/curData12_5.txt"); // today's own file, chosen by hand, is today
    QVERIFY(warningShown(rig));
    QCOMPARE(rig.tray.shown.size(), 1);
    QVERIFY(rig.sink.boxes.isEmpty());
}

void TestAlertWarning::noTrayShowsNothing()
{
    // Offscreen there is no tray: nothing is shown and nothing fails. With one, it is handed over.
    SystemTrayNotifier tray;
    const bool canShow = QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
    QCOMPARE(tray.notify("Seatwatch", "37 of 40 licences in use"), canShow);
}

QTEST_MAIN(TestAlertWarning)
#include "tst_alertwarning.moc"
