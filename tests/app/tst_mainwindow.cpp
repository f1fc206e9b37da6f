// The main window as it stands right after start: every control in its place, with its text,
// state and colours, the menu, the tab order and the focus.
#include "MainWindowRig.h"
#include "about/UserGuideWindow.h"
#include "app/mainModule.h"
#include "chart/LicChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace seatwatch;

// Checks the main window right after construction through MainWindowRig. It covers each named
// control's parent, geometry, visibility and text, the initial control states and sample table,
// the colours and fonts, the frame and title, the menu items and shortcuts, and the keyboard focus
// chain. Geometry rows are given in twips and divided by 15 before comparing. Text is read through
// whichever widget type the control turns out to be. The focus tests walk the focus chain and
// press Tab and Shift+Tab, checking that the detail box passes focus on instead of taking a tab
// character.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsInPlace_data();
    void controlsInPlace();
    void initialState();
    void colours();
    void windowFrameAndTitle();
    void menuBar();
    void tabOrderAndFocus();
    void tabLeavesTheDetailBox();
};

void TestMainWindow::controlsInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twipRect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");

    // Each row is keyed by the control's object name, which is also the first column, so findChild
    // can look the control up.
    auto row = [](const char *name, const char *container, int l, int t, int w, int h, const QString &text, bool visible) {
        QTest::newRow(name) << name << container << QRect(l, t, w, h) << text << visible;
    };
    row("frameMainTabStrip", "client", 0, 0, 12252, 6732, "", true);
    row("licFrm_0", "frameMainTabStrip", 120, 360, 4212, 1452, "", true);
    row("cbTurnOnLicense", "licFrm_0", 120, 480, 2892, 252, "Turn Auto License Montoring On", true);
    // The label holds 25 spaces between its words; the period combo box, at the same height, lies
    // within the label's span over those spaces.
    row("lblQueryPeriod", "licFrm_0", 360, 960, 3015, 255, "Query Every" + QString(25, ' ') + "Minutes", true);
    row("cmQueryMin", "licFrm_0", 1440, 960, 855, 315, "10", true);
    // The countdown label and the status light start hidden.
    row("timeLeftLbl", "licFrm_0", 3000, 720, 1092, 492, "Time Left:", false);
    row("butLicStatus", "licFrm_0", 3120, 240, 480, 480, "", false);
    row("licFrm_1", "frameMainTabStrip", 4440, 360, 3252, 1452, "Historical Data", true);
    row("swHistoricalCombo", "licFrm_1", 240, 480, 1815, 288, "Day", true);
    row("butViewHD", "licFrm_1", 2160, 480, 735, 255, "View", true);
    // The displayed plain text ends in "\n", while the exactText property checked in initialState
    // ends in "\r\n".
    row("txtDetail", "frameMainTabStrip", 7800, 480, 4332, 1332,
        "<Double Click on graph bar for more detail>\n", true);
    row("Image2", "frameMainTabStrip", 0, 0, 17745, 255, "", true);
    row("headerLbl", "frameMainTabStrip", 9600, 0, 2412, 372, "Seatwatch", true);
    row("swTitleLbl", "frameMainTabStrip", 0, 1920, 4692, 252, "", true); // no caption while nothing is charted
    row("lblDebug", "frameMainTabStrip", 5520, 1920, 1092, 252, "Debug Mode", false);
    row("butGetData", "frameMainTabStrip", 7440, 1920, 1452, 255, "Get Data Now", true);
    row("swResetBut", "frameMainTabStrip", 9120, 1920, 1212, 255, "Reset Graph", true);
    row("cbShowLegend", "frameMainTabStrip", 10560, 1920, 1452, 252, "Show Legend", true);
    // The chart starts hidden, spanning the frame's full width below the button row, with
    // loadDataLabel inside its area.
    row("MSChart1", "frameMainTabStrip", 0, 2160, 12252, 4572, "", false);
    row("loadDataLabel", "frameMainTabStrip", 120, 2280, 11892, 1812,
        "Turn Auto License Monitoring or Get Data Now.  No Data.", true);
}

void TestMainWindow::controlsInPlace()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twipRect);
    QFETCH(QString, text);
    QFETCH(bool, visible);

    MainWindowRig rig(true);
    // findChild searches all descendants, so it is the parent check that follows which pins the
    // control to its container.
    auto *w = rig.window->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->parentWidget()->objectName(), container);
    // Each twip value is divided by 15 and rounded; for example licFrm_0's 4212 x 1452 becomes
    // 280.8 → 281 by 96.8 → 97 pixels.
    const QRect px(qRound(twipRect.x() / 15.0), qRound(twipRect.y() / 15.0), qRound(twipRect.width() / 15.0),
                   qRound(twipRect.height() / 15.0));
    QCOMPARE(w->geometry(), px);
    // isVisible is true only if every ancestor is shown as well.
    QCOMPARE(w->isVisible(), visible);

    // Labels, buttons, combo boxes, group boxes and plain text edits give their text; any other
    // widget leaves it empty, which the rows with "" rely on.
    QString actual;
    if (auto *l = qobject_cast<QLabel *>(w))
        actual = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        actual = b->text();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        actual = c->currentText();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        actual = g->title();
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        actual = t->toPlainText();
    QCOMPARE(actual, text);
}

void TestMainWindow::initialState()
{
    MainWindowRig rig(true);
    const MainControls &ui = rig.ui();
    QCOMPARE(ui.cbTurnOnLicense->checkState(), Qt::Unchecked);
    QCOMPARE(ui.cbShowLegend->checkState(), Qt::Checked);
    QVERIFY(ui.cmQueryMin->isEnabled());
    QStringList periods;
    for (int i = 0; i < ui.cmQueryMin->count(); ++i)
        periods << ui.cmQueryMin->itemText(i);
    QCOMPARE(periods, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "40", "50", "60"}));
    // Index 9 is the "10" in the list above.
    QCOMPARE(ui.cmQueryMin->currentIndex(), 9);
    QVERIFY(!ui.cmQueryMin->isEditable());
    QCOMPARE(ui.swHistoricalCombo->count(), 2);
    QCOMPARE(ui.swHistoricalCombo->itemText(1), QStringLiteral("Month"));
    QVERIFY(!ui.swHistoricalCombo->isEditable());
    // exactText keeps the CRLF ending, while tag is the same hint with no line break.
    QCOMPARE(ui.txtDetail->property("exactText").toString(),
             QStringLiteral("<Double Click on graph bar for more detail>\r\n"));
    QCOMPARE(ui.txtDetail->property("tag").toString(), QStringLiteral("<Double Click on graph bar for more detail>"));
    QCOMPARE(ui.txtDetail->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui.Image2->pixmap().size(), QSize(1183, 17));
    QVERIFY(!ui.licDataTimer->isActive());
    QVERIFY(!ui.workingTimer->isActive());
    QCOMPARE(ui.MSChart1->toolTip(), QStringLiteral("Double click a graph bar for more detail"));
    // The chart's design-time content, shown if it is made visible before any data.
    QCOMPARE(ui.MSChart1->rowCount(), 5);
    QCOMPARE(ui.MSChart1->columnCount(), 1);
    // Row 3, column 1 of the chart's design-time data holds 87.
    QCOMPARE(ui.MSChart1->value(3, 1), 87.0);
    QVERIFY(ui.MSChart1->isLegendShown());
    // The sample table: one more than the periods in twelve hours at the default 10 minutes.
    QCOMPARE(rig.window->samples().size(), 73);
    // Every row equals LicData::reset(), so no sample is present before the first collection.
    for (const LicData &d : rig.window->samples())
        QCOMPARE(d, LicData::reset());
}

void TestMainWindow::colours()
{
    MainWindowRig rig;
    const MainControls &ui = rig.ui();
    QCOMPARE(ui.txtDetail->palette().color(QPalette::Text), QColor(0, 0, 0xFF));
    QCOMPARE(ui.txtDetail->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(ui.headerLbl->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0));
    QVERIFY(ui.headerLbl->font().bold());
    QCOMPARE(ui.headerLbl->font().pointSizeF(), 12.0);
    QCOMPARE(ui.swTitleLbl->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(ui.swTitleLbl->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    QVERIFY(ui.swTitleLbl->font().bold());
    QCOMPARE(ui.loadDataLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    QCOMPARE(ui.loadDataLabel->font().pointSizeF(), 13.5);
    QCOMPARE(ui.lblDebug->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
}

void TestMainWindow::windowFrameAndTitle()
{
    MainWindowRig rig(true);
    // The client area is 813 x 448 pixels, and the minimum size equals the window size.
    QCOMPARE(rig.window->centralWidget()->size(), QSize(813, 448));
    QCOMPARE(rig.window->minimumSize(), rig.window->size()); // it can grow (tst_windowgrowth), not shrink
    const Qt::WindowFlags flags = rig.window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Seatwatch - www.zentrova.example"));
    // versionedTitle appends " - " and the version to the title it is given.
    QCOMPARE(versionedTitle(rig.window->windowTitle()), QStringLiteral("Seatwatch - www.zentrova.example - 1.2.3"));
    QVERIFY(!rig.window->windowIcon().isNull());
}

void TestMainWindow::menuBar()
{
    MainWindowRig rig;
    const QList<QAction *> menus = rig.window->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    // Separators are turned into "-", so the expected lists show where each separator falls.
    auto itemsOf = [](QAction *menu) {
        QStringList items;
        for (QAction *a : menu->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return items;
    };
    QCOMPARE(menus[0]->text(), QStringLiteral("File"));
    QCOMPARE(itemsOf(menus[0]), QStringList({"Export Chart as PNG...", "Export Samples as CSV...", "-", "Exit"}));
    QCOMPARE(menus[1]->text(), QStringLiteral("View"));
    QCOMPARE(itemsOf(menus[1]), QStringList({"Usage Explorer..."}));
    QCOMPARE(menus[1]->menu()->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(menus[2]->text(), QStringLiteral("Help"));
    QCOMPARE(itemsOf(menus[2]), QStringList({"Getting Help from Zentrova", "-", "Content", "-", "About"}));
    // No item in File or Help carries '&', so none of them gets a mnemonic.
    for (QAction *menu : {menus[0], menus[2]})
        for (QAction *a : menu->menu()->actions())
            QVERIFY(!a->text().contains('&'));
    // In File and Help, F1 is the one shortcut: it opens the user guide, as Content does.
    for (QAction *menu : {menus[0], menus[2]})
        for (QAction *a : menu->menu()->actions())
            QCOMPARE(a->shortcut(), a == rig.ui().content ? QKeySequence(QKeySequence::HelpContents) : QKeySequence());

    // Content opens the user guide, and neither the About box nor the help window.
    rig.ui().content->trigger();
    // Triggering Content shows no box.
    QVERIFY(rig.sink.boxes.isEmpty());
    QVERIFY(rig.window->aboutWindows().guideWindow() && rig.window->aboutWindows().guideWindow()->isVisible());
    // isAboutLoaded and isHelpLoaded stay false, so Content loads neither of the other two
    // windows.
    QVERIFY(!rig.window->aboutWindows().isAboutLoaded());
    QVERIFY(!rig.window->aboutWindows().isHelpLoaded());
}

void TestMainWindow::tabOrderAndFocus()
{
    MainWindowRig rig(true);
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    const MainControls &ui = rig.ui();
    // QTRY_COMPARE polls because focus arrives only after activation, once events have run.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.cbTurnOnLicense));
    const QList<QWidget *> expected{ui.cbTurnOnLicense, ui.cmQueryMin, ui.swHistoricalCombo, ui.butViewHD, ui.MSChart1,
                                    ui.butGetData,      ui.swResetBut, ui.cbShowLegend,      ui.txtDetail};
    // The order in which the focus chain meets the controls that take the focus.
    QList<QWidget *> order;
    // The walk starts at the check box and stops when the chain comes back to it. Widgets outside
    // the expected list are skipped, and each expected one is recorded at its first visit only, so
    // what is compared is the order of first meetings.
    QWidget *w = ui.cbTurnOnLicense;
    do {
        if (expected.contains(w) && !order.contains(w))
            order << w;
        w = w->nextInFocusChain();
    } while (w != ui.cbTurnOnLicense);
    QCOMPARE(order, expected);
}

void TestMainWindow::tabLeavesTheDetailBox()
{
    MainWindowRig rig(true);
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QPlainTextEdit *detail = rig.ui().txtDetail;
    const QString before = detail->toPlainText();
    detail->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(detail));
    // A Tab in a QPlainTextEdit inserts a tab character by default; here the text stays unchanged
    // and focus moves on.
    QTest::keyClick(detail, Qt::Key_Tab);
    QCOMPARE(detail->toPlainText(), before); // no tab typed
    QVERIFY(QApplication::focusWidget() != detail);
    // And back into it with Shift+Tab from the control before it.
    rig.ui().cbShowLegend->setFocus();
    // Tab from cbShowLegend lands on txtDetail, its successor in the expected order.
    QTest::keyClick(rig.ui().cbShowLegend, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(detail));
    // Key_Backtab is the key that Shift+Tab delivers.
    QTest::keyClick(detail, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rig.ui().cbShowLegend));
    QCOMPARE(detail->toPlainText(), before);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
