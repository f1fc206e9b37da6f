#pragma once
// The help window: terms of use, the maker's service offer and contact lines, and a banner that
// opens the maker's web site. The site is opened through an exchangeable opener so tests can
// watch the request instead of starting a browser; its outcome is never examined.
#include "about/SecondaryWindow.h"

#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace seatwatch {

using UrlOpener = std::function<void(const QUrl &)>;

// Hands the address to the desktop's browser.
UrlOpener desktopUrlOpener();

class frmGettingHelp : public SecondaryWindow {
    Q_OBJECT
public:
    explicit frmGettingHelp(QWidget *parent = nullptr);

    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // The load step: fills the four labels. Its owner runs it once for each instance.
    void Form_Load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Command1_Click();

private:
    void Image1_Click();

    QLabel *Image1;
    QFrame *Frame1;
    QLabel *lblMain[4];
    QLabel *Label1;
    QPushButton *Command1;
    UrlOpener m_openUrl;
};

} // namespace seatwatch
