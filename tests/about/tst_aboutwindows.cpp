/*
 * Exercises AboutWindows, which keeps the About and Help dialogs and loads them on demand. Each
 * test opens a window through showAbout or showHelp, acts on it from a timer that fires inside the
 * modal loop, and then checks several things: whether the window was hidden or deleted, how often
 * the loaded signal fired, and whether its texts were built again. The tests expect OK to leave a
 * window loaded for reuse as left, and the close box to unload it so the next opening loads it
 * afresh. Further tests cover unloadAll, the URL opener behind the Help banner, and that other
 * clicks change nothing.
 */
#include "about/AboutWindows.h"
#include "ui/FormLook.h"
#include "about/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace seatwatch;

namespace {
enum class Which { About, Help };

// Maps a data row's window choice to the matching query, so one test body serves both windows.
bool isLoaded(const AboutWindows &windows, Which which)
{
    return which == Which::About ? windows.isAboutLoaded() : windows.isHelpLoaded();
}

// Opens the window modally and runs action on it while it is up. A window the action leaves
// open is hidden so the test cannot hang; window stays null when no modal window came up.
struct ModalRun {
    QPointer<QWidget> window;
    bool leftOpen = false;
};

// The single-shot timer is queued before showAbout or showHelp because those calls block until the
// modal window closes. A zero-delay timer only fires once an event loop runs, here the modal one,
// so activeModalWidget is then the window just opened.
ModalRun openAndDo(AboutWindows &windows, Which which, const std::function<void(QWidget *)> &action)
{
    ModalRun run;
    QTimer::singleShot(0, [&] {
        run.window = QApplication::activeModalWidget();
        if (!run.window)
            return;
        action(run.window);
        // run.window is a QPointer, so it turns null when the action deleted the window, as the
        // close box does; the null check keeps isVisible off a deleted widget.
        if (run.window && run.window->isVisible()) {
            run.leftOpen = true;
            run.window->hide();
        }
    });
    if (which == Which::About)
        windows.showAbout();
    else
        windows.showHelp();
    return run;
}

void clickOk(QWidget *window)
{
    // The About form names its button okBut and the Help form names it Command1; the form's object
    // name tells which one to look up.
    auto *ok = window->findChild<QPushButton *>(window->objectName() == "frmAbout" ? "okBut" : "Command1");
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// The texts a load step puts into the window, as built.
QStringList loadedTexts(QWidget *window)
{
    // The caption comes first so tests can compare it apart from the rest through first() and
    // mid(1).
    QStringList texts{window->windowTitle()};
    // Names a window lacks are skipped, so one list of names serves both forms.
    for (const char *name : {"mainLbl_0", "mainLbl_1", "mainLbl_2"})
        if (auto *label = window->findChild<QLabel *>(name))
            texts << label->text();
    for (const char *name : {"txtInfo", "lblMain_0", "lblMain_1", "lblMain_2", "lblMain_3"})
        if (auto *widget = window->findChild<QWidget *>(name))
            texts << formlook::exactText(widget);
    return texts;
}
} // namespace

// Registers Which with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Which)

// Opening, hiding, unloading and clicking: what the Help menu and the user do with the windows.
class TestAboutWindows : public QObject {
    Q_OBJECT
private slots:
    void secondOpening_data();
    void secondOpening();
    void unloadAllUnloadsHiddenWindows();
    void bannerClickOpensWebAddress();
    void otherClicksDoNothing();
};

void TestAboutWindows::secondOpening_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<bool>("closeBox"); // closed by the close box rather than with OK
    QTest::newRow("about, OK") << Which::About << false;
    QTest::newRow("about, close box") << Which::About << true;
    QTest::newRow("help, OK") << Which::Help << false;
    QTest::newRow("help, close box") << Which::Help << true;
}

void TestAboutWindows::secondOpening()
{
    QFETCH(Which, which);
    QFETCH(bool, closeBox);
    AboutWindows windows;
    QSignalSpy loads(&windows, &AboutWindows::loaded);
    QStringList firstTexts;

    ModalRun first = openAndDo(windows, which, [&](QWidget *window) {
        firstTexts = loadedTexts(window);
        // Marks the window; only a new load step would put the caption back.
        window->setWindowTitle(window->windowTitle() + QStringLiteral(" (as left)"));
        if (closeBox)
            window->close(); // what the title bar's close box does
        else
            clickOk(window);
    });
    QVERIFY(!first.leftOpen);
    // With OK the QPointer still holds the hidden window; the close box deletes it, so the pointer
    // is null.
    QCOMPARE(first.window.isNull(), closeBox); // unloaded means deleted, not merely hidden
    QCOMPARE(isLoaded(windows, which), !closeBox);
    QCOMPARE(loads.count(), 1);

    QStringList secondTexts;
    ModalRun second = openAndDo(windows, which, [&](QWidget *window) {
        QVERIFY(window->isVisible());
        secondTexts = loadedTexts(window);
        clickOk(window);
    });
    QVERIFY(second.window);
    QVERIFY(!second.leftOpen);
    QVERIFY(isLoaded(windows, which));
    // Only an unloaded window is loaded again: loaded fires once in all after OK, and twice after
    // the close box.
    QCOMPARE(loads.count(), closeBox ? 2 : 1);
    if (!closeBox)
        QCOMPARE(second.window, first.window);
    // After OK the reused window still shows the caption with the " (as left)" appended by the
    // first opening; after the close box a fresh load restores the plain first caption.
    QCOMPARE(secondTexts.first(), firstTexts.first() + (closeBox ? QString() : QStringLiteral(" (as left)")));
    QCOMPARE(secondTexts.mid(1), firstTexts.mid(1));
}

// unloadAll has to delete windows that OK only hid, and calling it again with nothing loaded must
// do no harm.
void TestAboutWindows::unloadAllUnloadsHiddenWindows()
{
    AboutWindows windows;
    QPointer<QWidget> about = openAndDo(windows, Which::About, clickOk).window;
    QPointer<QWidget> help = openAndDo(windows, Which::Help, clickOk).window;
    QVERIFY(about && help);

    windows.unloadAll();
    QVERIFY(about.isNull());
    QVERIFY(help.isNull());
    QVERIFY(!windows.isAboutLoaded());
    QVERIFY(!windows.isHelpLoaded());
    windows.unloadAll(); // nothing left to unload
}

void TestAboutWindows::bannerClickOpensWebAddress()
{
    AboutWindows windows;
    QList<QUrl> opened;
    windows.setUrlOpener([&](const QUrl &url) { opened << url; });
    // helpWindow hands back the loaded dialog without a modal loop, so the test can show it and
    // click on it directly.
    QDialog *help = windows.helpWindow();
    help->show();
    auto *banner = help->findChild<QLabel *>("Image1");

    // A left click at (40, 12) inside the banner reaches the opener once; the right click that
    // follows must not.
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.zentrova.example/"))});

    QTest::mouseClick(banner, Qt::RightButton, {}, QPoint(40, 12));
    QCOMPARE(opened.size(), 1);

    // An opener handed in after loading reaches the loaded window too.
    QList<QUrl> openedLater;
    // Replacing the opener after the window is loaded routes later clicks only to the new one.
    windows.setUrlOpener([&](const QUrl &url) { openedLater << url; });
    QTest::mouseClick(banner, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(openedLater.size(), 1);
}

void TestAboutWindows::otherClicksDoNothing()
{
    AboutWindows windows;
    QList<QUrl> opened;
    windows.setUrlOpener([&](const QUrl &url) { opened << url; });
    QDialog *help = windows.helpWindow();
    QDialog *about = windows.aboutWindow();
    help->show();
    about->show();
    const QStringList helpTexts = loadedTexts(help);
    const QStringList aboutTexts = loadedTexts(about);

    for (const char *name : {"lblMain_0", "lblMain_1", "lblMain_2", "lblMain_3", "Label1"})
        QTest::mouseClick(help->findChild<QWidget *>(name), Qt::LeftButton);
    QTest::mouseClick(about->findChild<QWidget *>("Image1"), Qt::LeftButton);
    QTest::mouseClick(about->findChild<QWidget *>("Label1"), Qt::LeftButton);

    QVERIFY(opened.isEmpty());
    QVERIFY(help->isVisible());
    QVERIFY(about->isVisible());
    // Unchanged texts show that the clicks rewrote nothing in either window.
    QCOMPARE(loadedTexts(help), helpTexts);
    QCOMPARE(loadedTexts(about), aboutTexts);
}

QTEST_MAIN(TestAboutWindows)
#include "tst_aboutwindows.moc"
