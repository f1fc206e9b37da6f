// The main window can grow: it opens at its design size, cannot be made smaller, and what it
// grows by (resized or maximised) goes to the chart and its legend, while the controls above
// keep their places. The chart exported from the window has the size it has on screen.
// Runs on a large virtual screen, so that a maximised window is larger than its opening size.
#include "MainWindowRig.h"
#include "chart/LicChart.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

using namespace seatwatch;

namespace {

const QSize kDesignClient(813, 448);

void dayOfSamples(TempProgramFolder &folder)
{
    QByteArray day;
    for (int i = 0; i < 40; ++i)
        day += QStringLiteral("12-05-2026;%1:%2;lichost1;25;%3;%4;anna bert\r\n")
                   .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                   .arg(i % 6 * 10, 2, 10, QLatin1Char('0'))
                   .arg(i % 26)
                   .arg(25 - i % 26)
                   .toLatin1();
    QVERIFY(folder.writeFile(QStringLiteral("data/curData12_5.txt"), day));
    QVERIFY(folder.writeCollector("true"));
}

// Every named widget's place in its parent, except those that are meant to grow.
QMap<QString, QRect> fixedPlaces(const frmMain &window)
{
    static const QStringList growing{"client", "frameMainTabStrip", "MSChart1", "loadDataLabel", "Image2", "headerLbl"};
    QMap<QString, QRect> places;
    for (const QWidget *w : window.centralWidget()->findChildren<QWidget *>()) {
        const bool inChart = window.controls().MSChart1->isAncestorOf(w);
        if (!w->objectName().isEmpty() && !growing.contains(w->objectName()) && !inChart)
            places.insert(w->objectName(), w->geometry());
    }
    return places;
}

} // namespace

class TestWindowGrowth : public QObject {
    Q_OBJECT
private slots:
    void opensAtDesignSizeAndCannotShrink();
    void chartTakesTheExtraRoom_data();
    void chartTakesTheExtraRoom();
    void exportHasTheChartsSizeOnScreen();
    void bannerSpansTheWindow_data();
    void bannerSpansTheWindow();
};

void TestWindowGrowth::opensAtDesignSizeAndCannotShrink()
{
    MainWindowRig rig(true, dayOfSamples);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const QSize opening = rig.window->size();
    QCOMPARE(rig.window->centralWidget()->size(), kDesignClient);
    QCOMPARE(rig.window->minimumSize(), opening);
    QVERIFY(rig.window->maximumWidth() > 4000 && rig.window->maximumHeight() > 4000);
    QVERIFY(rig.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    rig.window->resize(400, 300);
    QCOMPARE(rig.window->size(), opening);
    QCOMPARE(rig.ui().MSChart1->size(), QSize(817, 305));
}

void TestWindowGrowth::chartTakesTheExtraRoom_data()
{
    QTest::addColumn<bool>("maximise");
    QTest::newRow("resized") << false;
    QTest::newRow("maximised") << true;
}

void TestWindowGrowth::chartTakesTheExtraRoom()
{
    QFETCH(bool, maximise);
    MainWindowRig rig(true, dayOfSamples);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const MainControls &ui = rig.ui();
    QVERIFY(ui.MSChart1->isVisible());
    const QMap<QString, QRect> places = fixedPlaces(*rig.window);
    QVERIFY(places.contains("butGetData") && places.contains("txtDetail") && places.contains("swTitleLbl"));
    const QRect chart = ui.MSChart1->geometry();
    const QRect plot = ui.MSChart1->plotRect();
    const QRect legend = ui.MSChart1->legendRect();
    const QRect noData = ui.loadDataLabel->geometry();

    if (maximise)
        rig.window->showMaximized();
    else
        rig.window->resize(rig.window->size() + QSize(420, 260));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->centralWidget()->width() > kDesignClient.width() + 100
                                 && rig.window->centralWidget()->height() > kDesignClient.height() + 100,
                             10000);
    if (maximise)
        QCOMPARE(rig.window->frameGeometry().size(), rig.window->screen()->availableGeometry().size());
    else
        QCOMPARE(rig.window->centralWidget()->size(), kDesignClient + QSize(420, 260));

    const QSize extra = rig.window->centralWidget()->size() - kDesignClient;
    QCOMPARE(ui.MSChart1->geometry(), chart.adjusted(0, 0, extra.width(), extra.height()));
    QCOMPARE(ui.frameMainTabStrip->size(), QSize(817, 449) + extra);
    QCOMPARE(ui.loadDataLabel->geometry(), noData.adjusted(0, 0, extra.width(), 0)); // still the chart's caption
    // The plot and the legend beside it share the extra width, the plot gets the extra height,
    // and the legend has more room for its entries.
    const QRect grownPlot = ui.MSChart1->plotRect();
    const QRect grownLegend = ui.MSChart1->legendRect();
    QVERIFY(grownPlot.width() + grownLegend.width() >= plot.width() + legend.width() + extra.width() - 40);
    QVERIFY(grownPlot.width() > plot.width() && grownPlot.height() >= plot.height() + extra.height() - 40);
    QVERIFY(grownLegend.width() * grownLegend.height() > legend.width() * legend.height());
    QCOMPARE(fixedPlaces(*rig.window), places);

    // Back to the opening size, back to the design's places.
    rig.window->showNormal();
    rig.window->resize(rig.window->minimumSize());
    QTRY_COMPARE_WITH_TIMEOUT(rig.window->centralWidget()->size(), kDesignClient, 10000);
    QCOMPARE(ui.MSChart1->geometry(), chart);
    QCOMPARE(fixedPlaces(*rig.window), places);
}

void TestWindowGrowth::bannerSpansTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("design") << 0;
    QTest::newRow("1600 px") << 1600;
    QTest::newRow("3840 px") << 3840;
}

// However wide the window, the banner runs to its right edge (drawn for that width, with no
// grey beyond it) and the yellow header keeps its place in the top right corner.
void TestWindowGrowth::bannerSpansTheWindow()
{
    QFETCH(int, width);
    MainWindowRig rig(true);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const MainControls &ui = rig.ui();
    const int headerMargin = ui.frameMainTabStrip->width() - ui.headerLbl->geometry().right();
    if (width > 0) {
        rig.window->resize(width, rig.window->height());
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->width(), width, 10000);
    }
    const int clientWidth = rig.window->centralWidget()->width();
    QVERIFY(ui.Image2->geometry().left() <= 0 && ui.Image2->geometry().right() >= clientWidth - 1);
    QCOMPARE(ui.Image2->pixmap().width(), ui.Image2->width()); // drawn for its width, not stretched
    QCOMPARE(ui.headerLbl->geometry().top(), 0);
    QCOMPARE(ui.frameMainTabStrip->width() - ui.headerLbl->geometry().right(), headerMargin);
    // The banner's dark blue reaches the window's right edge.
    const QImage strip = ui.frameMainTabStrip->grab().toImage();
    QVERIFY2(QColor(strip.pixel(clientWidth - 3, 3)).lightness() < 128,
             qPrintable(QColor(strip.pixel(clientWidth - 3, 3)).name()));
}

void TestWindowGrowth::exportHasTheChartsSizeOnScreen()
{
    MainWindowRig rig(true, dayOfSamples);
    rig.window->resize(rig.window->size() + QSize(300, 200));
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui().MSChart1->size(), QSize(817 + 300, 305 + 200), 10000);
    const QString png = rig.folder.file(QStringLiteral("grown.png"));
    rig.chooser.chooseSave(png);
    rig.ui().ExportChart->trigger();
    QVERIFY(rig.sink.boxes.isEmpty());
    const QImage picture(png);
    QCOMPARE(picture.size(), QSize(817 + 300, rig.ui().swTitleLbl->height() + 305 + 200));
    // The chart in the picture is the chart on screen, not a redraw at another size.
    QImage shown(rig.ui().MSChart1->size(), QImage::Format_RGB32);
    rig.ui().MSChart1->render(&shown);
    QCOMPARE(picture.copy(0, rig.ui().swTitleLbl->height(), shown.width(), shown.height()).convertToFormat(QImage::Format_RGB32),
             shown);
}

// A virtual screen larger than the window can ever open at, written before Qt starts.
int main(int argc, char **argv)
{
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/seatwatch-screens-XXXXXX.json"));
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication app(argc, argv);
    TestWindowGrowth test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowgrowth.moc"
