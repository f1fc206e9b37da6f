// Start-up and shutdown of the main window: first and later activations, File > Exit, the
// close box, hidden About windows, and closing while the collector still runs.
#include "MainWindowRig.h"
#include "ProcessProbe.h"

#include "about/frmAbout.h"
#include "chart/LicChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace seatwatch;

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void laterActivationsChangeNothing();
    void firstActivationFollowsSelectedPeriod();
    void shutdownPaths_data();
    void shutdownPaths();
    void closingWhileCollectorRunsEndsCleanly();
    void destroyingTheWindowEndsTheCollector();
    void closingEndsWhatTheCollectorStarted();
    void sampleEndingUnderAModalDialogIsChartedAtOnce();
};

void TestLifecycle::laterActivationsChangeNothing()
{
    MainWindowRig rig(true);
    QVERIFY(rig.folder.writeFile("data/day.txt", "d1;09:00;h;8;4;4;anna\r\nd2;09:10;h;8;5;3;bert\r\n"));
    QCOMPARE(rig.window->loadChart(rig.folder.file("data/day.txt")), CollectionCycle::Result::Charted);
    rig.ui().swHistoricalCombo->setCurrentIndex(1);
    rig.ui().cmQueryMin->setCurrentText("30");

    // Open both windows through the Help menu several times, leaving them by OK or the close
    // box; every return to the main window is a later activation.
    for (int round = 0; round < 3; ++round) {
        for (QAction *item : {rig.ui().about, rig.ui().GettingHelp}) {
            QTimer::singleShot(50, [round] {
                QWidget *modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                if (round % 2 == 0)
                    modal->findChild<QPushButton *>()->click(); // OK: hidden, stays loaded
                else
                    modal->close(); // close box: unloaded
            });
            item->trigger();
            rig.activate();
        }
    }
    QCOMPARE(rig.ui().swHistoricalCombo->count(), 2);
    QCOMPARE(rig.ui().swHistoricalCombo->currentIndex(), 1);
    QCOMPARE(rig.ui().cmQueryMin->currentText(), QStringLiteral("30"));
    QCOMPARE(rig.window->samples().size(), 2);
    rig.doubleClickBar(2); // a bar still shows its own sample
    QVERIFY(rig.ui().txtDetail->property("exactText").toString().startsWith("Series=2   Date=d2   Time=09:10\r\n"));
    QVERIFY(rig.sink.boxes.isEmpty());
}

void TestLifecycle::firstActivationFollowsSelectedPeriod()
{
    RecordingMessageSink sink;
    RecordingFileChooser chooser;
    MainContext context{QDir::tempPath(), &sink, &chooser};
    frmMain window(context);
    window.Form_Load();
    window.controls().cmQueryMin->setCurrentText("50");
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activation);
    QCOMPARE(window.samples().size(), 15);
}

void TestLifecycle::shutdownPaths_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Exit") << "exit";
    QTest::newRow("close box") << "close";
    QTest::newRow("exit with About loaded and hidden") << "about";
    QTest::newRow("window destroyed") << "destroy";
}

void TestLifecycle::shutdownPaths()
{
    QFETCH(QString, how);
    MainWindowRig rig(true);
    rig.setMonitoring(true);
    QVERIFY(rig.ui().licDataTimer->isActive());
    QPointer<QWidget> about;
    if (how == "about" || how == "destroy") {
        // Opened through the menu and left with OK: hidden, still loaded.
        QTimer::singleShot(0, [&about] {
            about = QApplication::activeModalWidget();
            QVERIFY(about);
            about->findChild<QPushButton *>("okBut")->click();
        });
        rig.ui().about->trigger();
        QVERIFY(about && !about->isVisible());
        QVERIFY(rig.window->aboutWindows().isAboutLoaded());
    }
    if (how == "close")
        rig.window->close();
    else if (how == "destroy")
        rig.window.reset();
    else
        rig.ui().Exit->trigger();

    if (how == "destroy") {
        QTRY_VERIFY(about.isNull()); // the hidden About box went with the window
        return;
    }
    QVERIFY(rig.window->isUnloading());
    QCOMPARE(rig.window->unloadRuns(), 1);
    QVERIFY(!rig.window->isVisible());
    QVERIFY(!rig.ui().licDataTimer->isActive());
    QVERIFY(!rig.ui().workingTimer->isActive());
    QVERIFY(!rig.window->aboutWindows().isAboutLoaded());
    QTRY_VERIFY(about.isNull());
    // With no window of the program left showing, the application's event loop ends.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    rig.window->close();             // a second close runs the unload loop no more
    QCOMPARE(rig.window->unloadRuns(), 1);
}

void TestLifecycle::closingWhileCollectorRunsEndsCleanly()
{
    MainWindowRig rig(true);
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", "12-05-2026;09:00;licsrv;8;4;4;anna\r\n"));
    QVERIFY(rig.folder.writeCollector("echo $$ > pid.txt; exec sleep 30"));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.folder.collectorPid() > 0, 20000);
    const pid_t pid = pid_t(rig.folder.collectorPid());
    QVERIFY(rig.window->isCollecting());

    QElapsedTimer closing;
    closing.start();
    rig.window->close();
    // The window goes without waiting for the collector: only a wait for its 30 s could miss this.
    QVERIFY2(closing.elapsed() < 15000, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(!rig.window->isVisible());
    // The collector is asked to end and is gone well within its grace period.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
    QVERIFY(::kill(pid, 0) != 0);
    QVERIFY(!rig.window->isVisible());       // not brought back
    QVERIFY(rig.sink.boxes.isEmpty());       // no boxes after the user closed the program
    QVERIFY(!rig.ui().MSChart1->isVisible()); // and nothing drawn
    QCOMPARE(rig.window->loadChart(QString()), CollectionCycle::Result::Stopped);
}

void TestLifecycle::destroyingTheWindowEndsTheCollector()
{
    auto rig = std::make_unique<MainWindowRig>(true);
    QVERIFY(rig->folder.writeCollector("echo $$ > pid.txt; trap '' TERM; while :; do sleep 0.1; done"));
    QTest::mouseClick(rig->ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig->folder.collectorPid() > 0, 20000);
    const pid_t pid = pid_t(rig->folder.collectorPid());
    QVERIFY(::kill(pid, 0) == 0);
    // Even one that ignores the request to end is gone once the window is.
    rig->window.reset();
    QVERIFY(::kill(pid, 0) != 0);
}

void TestLifecycle::closingEndsWhatTheCollectorStarted()
{
    // A collector that is a script, waiting on a child of its own when the window closes.
    MainWindowRig rig(true);
    QVERIFY(rig.folder.writeCollector("echo $$ > pid.txt; sleep 30 & echo $! > child.txt; wait"));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.folder.readFile("child.txt").endsWith('\n'), 20000);
    const qint64 script = rig.folder.collectorPid();
    const qint64 child = rig.folder.readFile("child.txt").trimmed().toLongLong();
    QVERIFY(processRuns(child));
    rig.window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
    QVERIFY(!processRuns(script));
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(child), 20000);
    QVERIFY(rig.sink.boxes.isEmpty());
}

void TestLifecycle::sampleEndingUnderAModalDialogIsChartedAtOnce()
{
    MainWindowRig rig(true);
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", "12-05-2026;09:00;licsrv;8;4;4;anna\r\n"));
    // The collector adds its sample once the About box is open.
    QVERIFY(rig.folder.writeCollector("while [ ! -e go ]; do sleep 0.05; done; "
                                      "printf '12-05-2026;09:15;licsrv;8;6;2;anna bert\\r\\n' >> data/curData12_5.txt"));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QVERIFY(rig.window->isCollecting());

    bool chartedUnderTheBox = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QVERIFY(rig.folder.writeFile("go", ""));
        chartedUnderTheBox = QTest::qWaitFor([&] { return rig.ui().MSChart1->isVisible()
                                                         && rig.ui().MSChart1->columnCount() == 2; }, 20000);
        QVERIFY(QApplication::activeModalWidget() == modal); // the box is still open
        modal->close();
    });
    rig.ui().about->trigger(); // returns once the box is closed
    QVERIFY(chartedUnderTheBox);
    QVERIFY(!rig.window->isCollecting());
    QVERIFY(rig.sink.boxes.isEmpty());
}

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
