// What the main window says when a sample goes wrong, through the real window and a real
// collector script in a throw-away program folder: the collector's own reason, one box while
// monitoring goes on failing, one box that says what failed and what to do, no invented or
// stale bars, empty and incomplete day files, and text from sample files and typed names shown
// as the plain text it is.
#include "MainWindowRig.h"
#include "ui/QtMessageSink.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace seatwatch;

namespace {

const QByteArray daySoFar = "12-05-2026;09:00;licsrv;8;4;4;anna\r\n"
                            "12-05-2026;09:15;licsrv;8;6;2;anna bert\r\n";

// The log line a collector writes for a failure, with the time stamp it puts in front.
QByteArray logLine(const QByteArray &kindAndReason)
{
    return "printf '2026-12-05 10:20:01 " + kindAndReason + "\\r\\n' >> data/getLicData.log";
}

void sample(MainWindowRig &rig, bool automatic)
{
    if (automatic)
        rig.window->licDataTimer_Timer(); // a period of one minute: every tick samples
    else
        QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
}

QString detailText(const MainWindowRig &rig)
{
    return rig.ui().txtDetail->toPlainText();
}

} // namespace

class TestSampleFailures : public QObject {
    Q_OBJECT
private slots:
    void failingCollectorSaysWhyAndWhatToDo_data();
    void failingCollectorSaysWhyAndWhatToDo();
    void failuresWhileMonitoringShowOneBox();
    void noPlaceholderAfterNoCurrentData();
    void emptyDayFileIsReportedAndClearsTheChart();
    void linesLackingFieldsAreChartedAndCounted();
    void lineKeepingEarlierValuesIsSaidSo_data();
    void lineKeepingEarlierValuesIsSaidSo();
    void hostIsPlainText();
    void boxesShowTypedNamesAsPlainText();
    void fileMenuShowsItsSeparator();
    void escUnloadsAboutAndHelp_data();
    void escUnloadsAboutAndHelp();
};

void TestSampleFailures::failingCollectorSaysWhyAndWhatToDo_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("daySoFar"); // otherwise this is the day's first sample
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("whatToDo");
    QTest::addColumn<bool>("stored");
    const QString guide = QStringLiteral("See \"When a sample fails\" in the user guide (Help > Content).");
    const QByteArray notFound = "error 3: licence command \"clearlicense\" not found on PATH";
    const QString setCommand = QStringLiteral("Set command= in getLicData.conf to the licence command: its full path, or "
                                              "a name found on the PATH. ") + guide;
    // Only the line this run wrote counts, not an older failure already in the log.
    QTest::newRow("its log line") << logLine(notFound) + "; exit 3" << true << "the collector ended with exit code 3"
                                  << QString::fromLatin1(notFound) << setCommand << false;
    // The first sample of a fresh install: no day file follows, and that is said in the same box.
    QTest::newRow("command not found, no sample today") << logLine(notFound) + "; exit 3" << false
                                                        << "the collector ended with exit code 3"
                                                        << QString::fromLatin1(notFound) << setCommand << false;
    const QByteArray timedOut = "error 3: licence command \"/usr/bin/clearlicense\" timed out after 60 s";
    QTest::newRow("command timed out") << logLine(timedOut) + "; exit 3" << true << "the collector ended with exit code 3"
                                       << QString::fromLatin1(timedOut)
                                       << "Check command= in getLicData.conf and run the licence command by hand; raise "
                                          "timeout= for a slow server. " + guide
                                       << false;
    QTest::newRow("its standard error") << QByteArray("echo 'getLicData: disk on fire' >&2; exit 5") << true
                                        << "the collector ended with exit code 5" << "getLicData: disk on fire" << guide
                                        << false;
    QTest::newRow("ended by a signal") << QByteArray("kill -TERM $$") << false << "the collector crashed or was ended"
                                       << "It gave no reason." << guide << false;
    // The sample is in the day file; only the archive behind it was out of reach.
    const QByteArray archiveDown = "error 6: sample stored; archive not updated: connection refused";
    QTest::newRow("sample stored, archive not") << logLine(archiveDown) + "; exit 6" << true
                                                << "the collector ended with exit code 6"
                                                << QString::fromLatin1(archiveDown)
                                                << "Check archive= in getLicData.conf and the database; the next sample "
                                                   "catches the archive up. " + guide
                                                << true;
}

void TestSampleFailures::failingCollectorSaysWhyAndWhatToDo()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, daySoFar);
    QFETCH(QString, ending);
    QFETCH(QString, reason);
    QFETCH(QString, whatToDo);
    QFETCH(bool, stored);
    MainWindowRig rig(true, [&](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile("data/getLicData.log", "2026-12-04 08:00:00 error 5: an old failure\r\n"));
        if (daySoFar)
            QVERIFY(folder.writeFile("data/curData12_5.txt", ::daySoFar));
        QVERIFY(folder.writeCollector(script));
    });
    sample(rig, false);
    // One box: what failed, what the chart then shows, what to do.
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].title, stored ? QStringLiteral("Sample stored with a problem") : QStringLiteral("Sample failed"));
    const QString noDay = daySoFar ? QString()
                                   : "\r\nNo current data found: " + QDir::toNativeSeparators(rig.folder.file("data/curData12_5.txt"));
    QCOMPARE(rig.sink.boxes[0].text, (stored ? "The sample was stored, but " : "The sample failed: ") + ending + ".\r\n"
                                         + reason + noDay + "\r\n\r\n" + whatToDo);
    // The samples of the day so far are charted as before; without any, the no-data label stays.
    QCOMPARE(rig.ui().MSChart1->isVisible(), daySoFar);
    if (daySoFar)
        QCOMPARE(rig.ui().MSChart1->columnCount(), 2);
    QVERIFY(detailText(rig).contains(stored ? "was stored, but: " + reason : QString("Last sample failed at ")));
}

void TestSampleFailures::failuresWhileMonitoringShowOneBox()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile("data/curData12_5.txt", daySoFar));
        // Fails until told otherwise, then adds a sample.
        QVERIFY(folder.writeCollector("if [ -e ok ]; then printf '12-05-2026;10:30;licsrv;8;7;1;anna\\r\\n' >> data/curData12_5.txt; "
                                      "else " + logLine("error 3: licence command timed out after 60 s") + "; exit 3; fi"));
    });
    rig.context.clock = [] { return QTime(10, 20); };
    rig.ui().cmQueryMin->setCurrentText("1");
    rig.setMonitoring(true);
    for (int i = 0; i < 3; ++i) {
        sample(rig, true);
        QCOMPARE(rig.sink.boxes.size(), 1); // said once, not every period
        QVERIFY2(detailText(rig).contains("Last sample failed at 10:20: error 3: licence command timed out after 60 s"),
                 qPrintable(detailText(rig)));
    }
    // A sample that works again clears it; the next failure is said again.
    QVERIFY(rig.folder.writeFile("ok", ""));
    sample(rig, true);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(!detailText(rig).contains("failed"));
    QCOMPARE(rig.ui().MSChart1->columnCount(), 3);
    QVERIFY(QFile::remove(rig.folder.file("ok")));
    sample(rig, true);
    QCOMPARE(rig.sink.boxes.size(), 2);
    rig.setMonitoring(false);
}

void TestSampleFailures::noPlaceholderAfterNoCurrentData()
{
    // A collector that stores nothing (no licence server), on a day with no file yet.
    MainWindowRig rig(true, [](TempProgramFolder &folder) { QVERIFY(folder.writeCollector("true")); });
    sample(rig, false);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(rig.sink.boxes[0].text.startsWith("No current data found: "));
    QVERIFY(!rig.ui().MSChart1->isVisible());
    QVERIFY(rig.ui().loadDataLabel->isVisible());
    QCOMPARE(rig.ui().swTitleLbl->text(), QString()); // no placeholder caption either
}

void TestSampleFailures::emptyDayFileIsReportedAndClearsTheChart()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile("data/curData12_5.txt", daySoFar));
        QVERIFY(folder.writeCollector("true"));
    });
    sample(rig, false);
    QVERIFY(rig.ui().MSChart1->isVisible());
    QVERIFY(rig.sink.boxes.isEmpty());

    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", ""));
    sample(rig, false);
    QCOMPARE(rig.sink.boxes.size(), 1);
    const QString file = QDir::toNativeSeparators(rig.folder.file("data/curData12_5.txt"));
    QCOMPARE(rig.sink.boxes[0].text, file + " holds no samples");
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("No samples"));
    QVERIFY(!rig.ui().MSChart1->isVisible()); // the earlier bars are gone
    QVERIFY(rig.ui().loadDataLabel->isVisible());
}

void TestSampleFailures::linesLackingFieldsAreChartedAndCounted()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) { QVERIFY(folder.writeCollector("true")); });
    // Written after the start, which would chart (and count) an existing day file by itself.
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", daySoFar + "12-05-2026;09:30;licsrv\r\n\r\n"
                                                                  "12-05-2026;09:45;licsrv;8;5;3;bert\r\n"));
    sample(rig, false);
    // Bar numbers keep matching file lines: five bars, the short and the empty line at 0.
    QCOMPARE(rig.ui().MSChart1->columnCount(), 5);
    QCOMPARE(rig.ui().MSChart1->value(1, 3), 0.0);
    QCOMPARE(rig.ui().MSChart1->value(1, 5), 5.0);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("Incomplete samples"));
    QVERIFY2(rig.sink.boxes[0].text.endsWith(": 2 lines lack fields and are charted as 0 in use; the first is line 3."),
             qPrintable(rig.sink.boxes[0].text));
}

void TestSampleFailures::lineKeepingEarlierValuesIsSaidSo_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("said");
    QTest::addColumn<double>("firstBar");
    // A short first line keeps what the first bar held before for the fields it lacks (9 in use
    // from the day charted before); a later short line has a fresh row and is charted as 0.
    QTest::newRow("only line 1") << QByteArray("12-04-2026;08:00;licsrv\r\n12-04-2026;08:15;licsrv;8;5;3;bert\r\n")
                                 << "line 1 keeps, for the fields it lacks, the values its bar had before this file was "
                                    "read, and is charted as 9 in use."
                                 << 9.0;
    QTest::newRow("line 1 and a later one") << QByteArray("\r\n12-04-2026;08:15;licsrv;8;5;3;bert\r\n12-04-2026;08:30\r\n")
                                            << "2 lines lack fields; the first is line 1. Line 1 keeps, for the fields "
                                               "it lacks, the values its bar had before this file was read, and is "
                                               "charted as 9 in use; the others are charted as 0 in use."
                                            << 9.0;
    // A line that names its own count keeps only the rest, and is charted with its own count.
    QTest::newRow("line 1 with its count") << QByteArray("12-04-2026;08:00;licsrv;8;2\r\n12-04-2026;08:15;licsrv;8;5;3;bert\r\n")
                                           << "line 1 keeps, for the fields it lacks, the values its bar had before "
                                              "this file was read, and is charted as 2 in use."
                                           << 2.0;
}

void TestSampleFailures::lineKeepingEarlierValuesIsSaidSo()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, said);
    QFETCH(double, firstBar);
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile("data/curData12_5.txt", "12-05-2026;09:00;licsrv;12;9;3;anna\r\n"
                                                         "12-05-2026;09:15;licsrv;12;6;6;anna bert\r\n"));
        QVERIFY(folder.writeFile("data/curData12_4.txt", ""));
    });
    QCOMPARE(rig.ui().MSChart1->value(1, 1), 9.0); // today's day, charted at start
    QVERIFY(rig.folder.writeFile("data/curData12_4.txt", file));
    rig.chooser.choose(rig.folder.file("data/curData12_4.txt"));
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.ui().MSChart1->value(1, 1), firstBar);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("Incomplete samples"));
    QCOMPARE(rig.sink.boxes[0].text, QDir::toNativeSeparators(rig.folder.file("data/curData12_4.txt")) + ": " + said);
}

void TestSampleFailures::hostIsPlainText()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile("data/curData12_5.txt", "12-05-2026;09:00;<b>x</b>;8;4;4;<i>anna</i>\r\n"
                                                         "12-05-2026;<i>9</i>;<b>x</b>;8;6;2;<i>bert</i>\r\n"));
        QVERIFY(folder.writeCollector("true"));
    });
    sample(rig, false);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-05-2026 (<b>x</b>)"));
    QCOMPARE(rig.ui().swTitleLbl->textFormat(), Qt::PlainText);
    rig.doubleClickBar(2);
    QVERIFY(detailText(rig).contains("<i>bert</i>"));
    // The chart's tool tip shows the bar's time as the text it is, not as markup.
    LicChart *chart = rig.ui().MSChart1;
    const QPoint bar = chart->barRect(1, 2).center();
    QCOMPARE(chart->toolTipAt(bar), QStringLiteral("Double click a graph bar for more detail\n<i>9</i>(6): 6"));
    QHelpEvent help(QEvent::ToolTip, bar, chart->mapToGlobal(bar));
    QCoreApplication::sendEvent(chart, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains("&lt;i&gt;9&lt;/i&gt;(6): 6"), qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

void TestSampleFailures::boxesShowTypedNamesAsPlainText()
{
    MainWindowRig rig(true);
    rig.chooser.choose(rig.folder.file("data/<b>x</b>.txt")); // typed into the dialog; no such file
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.sink.boxes.size(), 1);
    const RecordedBox said = rig.sink.boxes[0];
    QVERIFY2(said.text.endsWith("<b>x</b>.txt"), qPrintable(said.text));
    // The real box shows the name with its tags, not a bold x.
    QtMessageSink real(rig.window.get());
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        format = label->textFormat();
        box->close();
    });
    real.show(said.text, said.title, said.icon);
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(shown.endsWith("<b>x</b>.txt"), qPrintable(shown));
}

void TestSampleFailures::fileMenuShowsItsSeparator()
{
    MainWindowRig rig(true);
    QMenu *file = rig.window->menuBar()->actions().at(0)->menu();
    QVERIFY(!file->separatorsCollapsible());
    file->popup(rig.window->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    const QRect separator = file->actionGeometry(file->actions().at(0));
    const QRect exit = file->actionGeometry(rig.ui().Exit);
    QVERIFY(separator.height() > 0);
    QVERIFY(separator.bottom() < exit.top()); // the line stands above Exit
    file->close();
}

void TestSampleFailures::escUnloadsAboutAndHelp_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::newRow("About") << "about";
    QTest::newRow("Getting Help") << "help";
}

void TestSampleFailures::escUnloadsAboutAndHelp()
{
    QFETCH(QString, menuItem);
    MainWindowRig rig(true);
    QPointer<QWidget> window;
    QTimer::singleShot(0, [&window] {
        window = QApplication::activeModalWidget();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    (menuItem == "about" ? rig.ui().about : rig.ui().GettingHelp)->trigger();
    QVERIFY(!window || !window->isVisible());
    QVERIFY(!rig.window->aboutWindows().isAboutLoaded());
    QVERIFY(!rig.window->aboutWindows().isHelpLoaded());
    QTRY_VERIFY(window.isNull()); // unloaded, as by the close box
}

QTEST_MAIN(TestSampleFailures)
#include "tst_samplefailures.moc"
