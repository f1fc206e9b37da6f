/*
 * Drives the main window's "View" button through a recording chooser and checks what the chart,
 * the sample table, the detail box and the message sink show afterwards. Rig adds readers for the
 * chart and the detail to the shared rig. It also adds a view helper that moves the process's
 * current folder while the chooser is open, so tests can check that the window goes back to the
 * program folder. A chosen file replaces the charted samples only when it loads. A cancelled or
 * failed choice, or a missing or malformed file, leaves the earlier chart and table, and the next
 * collected sample brings today's file back.
 */
#include "app/frmMain.h"
#include "chart/LicChart.h"
#include "LicRecords.h"
#include "MainWindowRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace seatwatch;

namespace {
QString fixture(const QString &name)
{
    // QFINDTESTDATA finds the fixture from the test's source and build folders, so lookups do not
    // depend on the current folder these tests change.
    return QFINDTESTDATA(QStringLiteral("../fixtures/history/") + name);
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The shared main-window rig, with the views these tests look through.
struct Rig : MainWindowRig {
    // The exact text keeps the "\r\n" line ends that the widget's plain text shows as "\n".
    QString detail() const { return ui().txtDetail->property("exactText").toString(); }

    // "View" with a chooser that picks path and, as a native dialog may, leaves the process in
    // the folder it showed last.
    void view(const QString &path)
    {
        chooser.choose(path);
        // The hook runs while the request is open and moves the current folder to the chosen
        // file's folder.
        chooser.whileOpen = [path](const OpenFileRequest &) { QDir::setCurrent(QFileInfo(path).absolutePath()); };
        QTest::mouseClick(ui().butViewHD, Qt::LeftButton);
    }

    // What the chart shows: visibility, title and every series with its value.
    QStringList chart() const
    {
        LicChart *c = ui().MSChart1;
        // Visibility and the title label come first, then one "label=value" entry per series from
        // 1 to columnCount, read from row 1; the month sample gives "10:00(7)=7" and so on, five
        // entries in all.
        QStringList shown{c->isVisibleTo(window.get()) ? QStringLiteral("visible") : QStringLiteral("hidden"),
                          ui().swTitleLbl->text()};
        for (int s = 1; s <= c->columnCount(); ++s)
            shown << c->columnLabel(s) + QLatin1Char('=') + QString::number(c->value(1, s));
        return shown;
    }

    void showAndWait()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};
} // namespace

class TestHistoryView : public QObject {
    Q_OBJECT
private slots:
    void viewOpensInHistoryFolder_data();
    void viewOpensInHistoryFolder();
    void nothingChosenChangesNothing_data();
    void nothingChosenChangesNothing();
    void fileFromAnotherFolderIsCharted();
    void earlierYearsDayFileIsCharted_data();
    void earlierYearsDayFileIsCharted();
    void vanishedFileIsReported();
    void malformedFileLeavesChart();
    void dialogErrorChartsNothing();
    void doubleClickOnBarShowsItsSample();
    void failedLoadKeepsTheShownSamples();
    void nextSampleBringsBackTodayAndKeepsTheList_data();
    void nextSampleBringsBackTodayAndKeepsTheList();
};

void TestHistoryView::viewOpensInHistoryFolder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("relative");
    // -1 leaves the combo as the window starts it, on "Day"; index 1 is "Month". Cancelling keeps
    // the test to the one request and its start folder.
    QTest::newRow("Day, selected at start") << -1 << QStringLiteral("data");
    QTest::newRow("Month") << 1 << QStringLiteral("data/Month");
}

void TestHistoryView::viewOpensInHistoryFolder()
{
    QFETCH(int, index);
    QFETCH(QString, relative);
    Rig rig;
    QCOMPARE(rig.ui().swHistoricalCombo->currentText(), QStringLiteral("Day"));
    if (index >= 0)
        rig.ui().swHistoricalCombo->setCurrentIndex(index);
    rig.chooser.cancelDialog();
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.chooser.requests.size(), 1);
    QCOMPARE(rig.chooser.requests[0].initialFolder, QDir::toNativeSeparators(rig.folder.file(relative)));
}

void TestHistoryView::nothingChosenChangesNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("no name") << false;
}

void TestHistoryView::nothingChosenChangesNothing()
{
    QFETCH(bool, cancel);
    Rig rig;
    rig.view(fixture(QStringLiteral("month_sample.txt")));
    // A clicked bar puts a sample's text in the detail instead of the hint, so any change to it
    // would show.
    rig.doubleClickBar(3);
    const QStringList chart = rig.chart();
    const LicTable samples = rig.window->samples();
    const QString detail = rig.detail();
    // Two entries for visibility and title, plus the month sample's three series.
    QCOMPARE(chart.size(), 2 + 3);

    if (cancel)
        rig.chooser.cancelDialog();
    else
        rig.chooser.choose(QString());
    // Moving the current folder away shows that even choosing nothing puts it back at the program
    // folder.
    QDir::setCurrent(QDir::tempPath());
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.chooser.requests.size(), 2);
    QCOMPARE(rig.chart(), chart);
    QCOMPARE(rig.window->samples(), samples);
    QCOMPARE(rig.detail(), detail);
    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(canonical(QDir::currentPath()), canonical(rig.folder.path()));
}

void TestHistoryView::fileFromAnotherFolderIsCharted()
{
    Rig rig;
    QTemporaryDir elsewhere;
    // The copy sits outside the program's data folder; the title's date and host come from the
    // file's lines, and the negative used count is charted as it stands.
    const QString path = elsewhere.filePath(QStringLiteral("curData11_30.txt"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("month_sample.txt")), path));
    rig.view(path);

    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(rig.chart(), (QStringList{QStringLiteral("visible"), QStringLiteral("11-30-2026 (histhost)"),
                                       QStringLiteral("10:00(7)=7"), QStringLiteral("10:30(-2)=-2"),
                                       QStringLiteral("11:00(9)=9")}));
    QCOMPARE(rig.window->samples().size(), 3);
    QCOMPARE(rig.window->samples()[2].ActiveUsers, QStringLiteral("carl dora emil"));
    QCOMPARE(canonical(QDir::currentPath()), canonical(rig.folder.path()));
}

// The collector moves an earlier year's day file into data/<yyyy>/ (a second one of the same
// name gets "-2"): reached from the Day dialog's folder, it charts as that year's day while
// today's file of the same name stays where it is.
void TestHistoryView::earlierYearsDayFileIsCharted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("moved") << "2025/curData12_14.txt";
    QTest::newRow("moved beside another") << "2025/curData12_14-2.txt";
}

void TestHistoryView::earlierYearsDayFileIsCharted()
{
    QFETCH(QString, name);
    Rig rig;
    QVERIFY(QDir().mkpath(rig.folder.file(QStringLiteral("data/2025"))));
    // Today's file has the same base name but other numbers, so a 2025 title and values prove that
    // the chosen file under data/2025 was read.
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/curData12_14.txt"), "12-14-2026;09:00;lic;25;1;24;anna\r\n"));
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/") + name,
                                 "12-14-2025;09:00;lic;25;3;22;anna bert cleo\r\n12-14-2025;09:10;lic;25;2;23;anna bert\r\n"));
    rig.chooser.choose(rig.folder.file(QStringLiteral("data/") + name));
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.chooser.requests.size(), 1);
    // The dialog still opens in data, the Day folder; the year folder is reached from there.
    QCOMPARE(rig.chooser.requests[0].initialFolder, QDir::toNativeSeparators(rig.folder.file(QStringLiteral("data"))));

    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(rig.chart(), (QStringList{QStringLiteral("visible"), QStringLiteral("12-14-2025 (lic)"),
                                       QStringLiteral("09:00(3)=3"), QStringLiteral("09:10(2)=2")}));
    QCOMPARE(rig.window->samples()[0].ActiveUsers, QStringLiteral("anna bert cleo"));
}

void TestHistoryView::vanishedFileIsReported()
{
    Rig rig;
    rig.view(fixture(QStringLiteral("month_sample.txt")));
    const QStringList chart = rig.chart();
    // This file is never written, so the view must report it as missing, with its exact path in
    // the box.
    const QString gone = rig.folder.file(QStringLiteral("data/Month/curData11_2.txt"));
    rig.view(gone);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].text, QStringLiteral("No current data found: ") + gone);
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("No Current Data file found"));
    QCOMPARE(rig.chart(), chart);
    QCOMPARE(rig.window->samples().size(), 3);
}

void TestHistoryView::malformedFileLeavesChart()
{
    Rig rig;
    rig.view(fixture(QStringLiteral("month_sample.txt")));
    const QStringList chart = rig.chart();
    // This fixture fails on its fourth line, so its first lines must not replace what is charted.
    const QString bad = fixture(QStringLiteral("bad_count_line4.txt"));
    rig.view(bad);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("Error..."));
    QVERIFY(rig.sink.boxes[0].text.contains(QStringLiteral("Could not load License data from file: ") + bad));
    QCOMPARE(rig.chart(), chart);
    QCOMPARE(canonical(QDir::currentPath()), canonical(rig.folder.path()));
}

void TestHistoryView::dialogErrorChartsNothing()
{
    Rig rig;
    rig.chooser.failWith(ErrorInfo{errnum::Unspecified, QStringLiteral("Dialogs"), QStringLiteral("No dialog")});
    // On a dialog failure at the first view, the chart stays as it was at start and the table
    // keeps its 73 reset entries.
    const QStringList chart = rig.chart();
    // The current folder is moved away to show that a dialog error puts it back too.
    QDir::setCurrent(QDir::tempPath());
    QTest::mouseClick(rig.ui().butViewHD, Qt::LeftButton);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(rig.sink.boxes[0].text.contains(QStringLiteral("Could not Load License Datafile : loadLicFile()")));
    QCOMPARE(rig.chart(), chart);
    QCOMPARE(rig.window->samples(), LicTable(73, LicData::reset()));
    QCOMPARE(canonical(QDir::currentPath()), canonical(rig.folder.path()));
}

void TestHistoryView::doubleClickOnBarShowsItsSample()
{
    Rig rig;
    rig.showAndWait();
    rig.view(fixture(QStringLiteral("month_sample.txt")));
    rig.doubleClickBar(1);
    // Available is Max minus Used: 12 - 7 = 5 here and 12 - (-2) = 14 for the second bar; the user
    // list follows on its own line and is empty for a sample without users.
    QCOMPARE(rig.detail(), QStringLiteral("Series=1   Date=11-30-2026   Time=10:00\r\nLicenses: Used=7   Max=12   "
                                          "Available=5\r\nActive Users List: \r\nanna bert"));
    QCOMPARE(rig.ui().txtDetail->toPlainText(), rig.detail().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    rig.doubleClickBar(2); // the bar hanging below zero, a sample without users
    QCOMPARE(rig.detail(), QStringLiteral("Series=2   Date=11-30-2026   Time=10:30\r\nLicenses: Used=-2   Max=12   "
                                          "Available=14\r\nActive Users List: \r\n"));
}

void TestHistoryView::failedLoadKeepsTheShownSamples()
{
    Rig rig;
    rig.showAndWait();
    rig.view(fixture(QStringLiteral("forty_samples.txt")));
    // Forty samples make forty series, so bar 30 can be picked both before and after the failed
    // load.
    QCOMPARE(rig.ui().MSChart1->columnCount(), 40);
    rig.doubleClickBar(30);
    QVERIFY(rig.detail().startsWith(QStringLiteral("Series=30   Date=11-27-2026   Time=15:15\r\n")));

    // A file that fails on its fourth line: the box, and the chart and the table behind it both
    // still the forty samples, so a bar shows its own sample, never the failed file's lines.
    const LicTable forty = rig.window->samples();
    rig.view(fixture(QStringLiteral("bad_count_line4.txt")));
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.window->samples(), forty);
    QCOMPARE(rig.ui().MSChart1->columnCount(), 40);
    rig.doubleClickBar(3);
    // On failure, QVERIFY2 prints the detail, which shows which file the bar's sample came from.
    QVERIFY2(rig.detail().startsWith(QStringLiteral("Series=3   Date=11-27-2026   ")), qPrintable(rig.detail()));
    rig.doubleClickBar(30);
    QVERIFY(rig.detail().startsWith(QStringLiteral("Series=30   Date=11-27-2026   Time=15:15\r\n")));
}

void TestHistoryView::nextSampleBringsBackTodayAndKeepsTheList_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("detail"); // the hint, as each puts it back
    // The automatic path puts the hint back with a trailing "\r\n" and Get Data Now without it;
    // the test pins down both.
    QTest::newRow("automatic sample") << true << "<Double Click on graph bar for more detail>\r\n";
    QTest::newRow("Get Data Now") << false << "<Double Click on graph bar for more detail>";
}

void TestHistoryView::nextSampleBringsBackTodayAndKeepsTheList()
{
    QFETCH(bool, automatic);
    QFETCH(QString, detail);
    Rig rig;
    // The collector records each run in runs.txt and writes today's file with two samples, so the
    // chart after sampling can be told apart from the month file.
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; printf '12-05-2026;14:00;todayhost;20;11;9;zoe\\r\\n"
                                      "12-05-2026;14:10;todayhost;20;12;8;zoe yves\\r\\n' > data/curData12_5.txt"));
    // A one-minute period with monitoring on arms the timer, and the countdown shows that period
    // again after the sample.
    rig.ui().cmQueryMin->setCurrentText(QStringLiteral("1"));
    rig.setMonitoring(true);

    rig.view(fixture(QStringLiteral("month_sample.txt")));
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("11-30-2026 (histhost)"));
    QCOMPARE(rig.ui().MSChart1->columnCount(), 3);
    QVERIFY(!QFile::exists(rig.folder.file(QStringLiteral("runs.txt")))); // "View" runs no collector
    rig.doubleClickBar(1);
    QVERIFY(rig.detail().startsWith(QStringLiteral("Series=1")));
    rig.ui().swHistoricalCombo->setCurrentIndex(1); // "Month", as when a month file was viewed

    if (automatic)
        rig.window->licDataTimer_Timer(); // a period of one minute: the first tick samples
    else
        QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    // Both ways start the collector without waiting for it; the checks below run only once it has
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(rig.chart(), (QStringList{QStringLiteral("visible"), QStringLiteral("12-05-2026 (todayhost)"),
                                       QStringLiteral("14:00(11)=11"), QStringLiteral("14:10(12)=12")}));
    QCOMPARE(rig.window->samples().size(), 2);
    // The detail of a bar of the month file no longer stands: back to the hint. The history list
    // keeps the user's choice: the next "View" opens where the last one did.
    QCOMPARE(rig.detail(), detail);
    QCOMPARE(rig.ui().swHistoricalCombo->currentText(), QStringLiteral("Month"));
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 1"));

    // Monitoring is switched off so the timer takes no further sample after the test.
    rig.setMonitoring(false);
}

QTEST_MAIN(TestHistoryView)
#include "tst_historyview.moc"
