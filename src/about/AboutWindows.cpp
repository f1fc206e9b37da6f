/*
 * Creates the About box and the help window only on request and runs each modally. A window is
 * deleted after it is closed by its close box. The QPointer members turn null when a window is
 * deleted, so the next request creates and loads a fresh one. The user guide is shown without
 * blocking and deletes itself when closed, with the same effect on m_guide.
 */
#include "about/AboutWindows.h"

#include "about/UserGuideWindow.h"
#include "about/frmAbout.h"

namespace seatwatch {

namespace {
// Moves window so its frame is centred on the frame of placeOver's top-level window.
void centreOver(QWidget *window, QWidget *placeOver)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(placeOver->window()->frameGeometry().center());
    window->move(frame.topLeft());
}
} // namespace

AboutWindows::AboutWindows(QObject *parent) : QObject(parent), m_openUrl(desktopUrlOpener()) {}

AboutWindows::~AboutWindows()
{
    // The windows are created with no parent, so the destructor deletes whichever ones remain.
    unloadAll();
}

frmAbout *AboutWindows::aboutWindow()
{
    if (!m_about) {
        m_about = new frmAbout;
        m_about->Form_Load();
        emit loaded(m_about);
    }
    return m_about;
}

frmGettingHelp *AboutWindows::helpWindow()
{
    if (!m_help) {
        m_help = new frmGettingHelp;
        m_help->setUrlOpener(m_openUrl);
        m_help->Form_Load();
        emit loaded(m_help);
    }
    return m_help;
}

void AboutWindows::showAbout(QWidget *placeOver)
{
    runModal(aboutWindow(), placeOver);
}

void AboutWindows::showHelp(QWidget *placeOver)
{
    runModal(helpWindow(), placeOver);
}

void AboutWindows::runModal(SecondaryWindow *window, QWidget *placeOver)
{
    // The "placed" property lives on the window itself, so only the first showing of each instance
    // is centred. A freshly created window has no such property and is centred again.
    const bool placed = window->property("placed").toBool();
    if (placeOver && !placed) {
        centreOver(window, placeOver);
        window->setProperty("placed", true);
    }
    // The guard turns null if the window is deleted while exec runs, so it is not deleted twice.
    QPointer<SecondaryWindow> guard(window);
    window->exec();
    // OK only hid the window; the close box unloads it.
    if (guard && guard->closedByCloseBox())
        delete guard.data();
}

void AboutWindows::showGuide(QWidget *placeOver)
{
    if (!m_guide) {
        m_guide = new UserGuideWindow;
        // Closing deletes the guide, which nulls m_guide; the next call builds and centres a new
        // one.
        m_guide->setAttribute(Qt::WA_DeleteOnClose);
        if (placeOver)
            centreOver(m_guide, placeOver);
        emit loaded(m_guide);
    }
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

UserGuideWindow *AboutWindows::guideWindow() const
{
    return m_guide.data();
}

void AboutWindows::unloadAll()
{
    // Deleting a null QPointer's data does nothing, so windows that are not loaded are skipped.
    delete m_about.data();
    delete m_help.data();
    delete m_guide.data();
}

void AboutWindows::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
    // A help window created later receives the opener in helpWindow.
    if (m_help)
        m_help->setUrlOpener(m_openUrl);
}

} // namespace seatwatch
