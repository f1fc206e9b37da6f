#include "about/AboutWindows.h"

#include "about/frmAbout.h"

namespace seatwatch {

AboutWindows::AboutWindows(QObject *parent) : QObject(parent), m_openUrl(desktopUrlOpener()) {}

AboutWindows::~AboutWindows()
{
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
    const bool placed = window->property("placed").toBool();
    if (placeOver && !placed) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(placeOver->window()->frameGeometry().center());
        window->move(frame.topLeft());
        window->setProperty("placed", true);
    }
    QPointer<SecondaryWindow> guard(window);
    window->exec();
    // OK only hid the window; the close box unloads it.
    if (guard && guard->closedByCloseBox())
        delete guard.data();
}

void AboutWindows::unloadAll()
{
    delete m_about.data();
    delete m_help.data();
}

void AboutWindows::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
    if (m_help)
        m_help->setUrlOpener(m_openUrl);
}

} // namespace seatwatch
