#pragma once
// Keeps the single About box and the single help window of the program. Each is created and
// loaded on first use, shown modally, kept loaded when hidden with OK and unloaded when closed
// by its close box, so the next opening loads it afresh. The main window's Help menu calls
// showAbout and showHelp; its shutdown calls unloadAll. The user guide is kept here too, but
// shown beside the main window rather than modally.
#include "about/frmGettingHelp.h"

#include <QObject>
#include <QPointer>

namespace seatwatch {

class frmAbout;
class UserGuideWindow;

class AboutWindows : public QObject {
    Q_OBJECT
public:
    explicit AboutWindows(QObject *parent = nullptr);
    ~AboutWindows() override;

    // Show the window modally, with no owner, and return once it is hidden or closed. A window
    // opened for the first time is centred over placeOver when one is given.
    void showAbout(QWidget *placeOver = nullptr);
    void showHelp(QWidget *placeOver = nullptr);

    // The loaded instance, loaded now if it was not; it is not shown.
    frmAbout *aboutWindow();
    frmGettingHelp *helpWindow();

    bool isAboutLoaded() const { return !m_about.isNull(); }
    bool isHelpLoaded() const { return !m_help.isNull(); }

    // Shows the user guide (created on first use) and brings it to the front; returns at once.
    void showGuide(QWidget *placeOver = nullptr);
    UserGuideWindow *guideWindow() const; // null while not loaded

    // Unloads whichever of the windows is loaded, hidden or not.
    void unloadAll();

    // How the help window's banner opens the maker's web site; the desktop's browser by default.
    void setUrlOpener(UrlOpener opener);

signals:
    // A window was created and its load step has run.
    void loaded(QWidget *window);

private:
    void runModal(SecondaryWindow *window, QWidget *placeOver);

    QPointer<frmAbout> m_about;
    QPointer<frmGettingHelp> m_help;
    QPointer<UserGuideWindow> m_guide;
    UrlOpener m_openUrl;
};

} // namespace seatwatch
