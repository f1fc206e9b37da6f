/*
 * Builds the help window on a white background: a clickable banner across the top, four coloured
 * labels on a frame, and an OK strip at the bottom. Form_Load fills the labels from the about
 * texts after construction; until then each shows a placeholder. A click on the banner is detected
 * by the window's event filter and handed to the exchangeable URL opener with the maker's web
 * address, while OK ends the window through accept.
 */
#include "about/frmGettingHelp.h"

#include "about/AboutArt.h"
#include "ui/FormLook.h"
#include "util/AboutTexts.h"
#include "util/vendor.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace seatwatch {

using formlook::twipsRect;

UrlOpener desktopUrlOpener()
{
    // The bool that openUrl returns is dropped, so a failed launch goes unreported.
    return [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

frmGettingHelp::frmGettingHelp(QWidget *parent)
    : SecondaryWindow(7650, 5415, parent), m_openUrl(desktopUrlOpener())
{
    setObjectName(QStringLiteral("frmGettingHelp"));
    setWindowTitle(about::helpCaption());
    setWindowIcon(art::helpIcon());
    const QColor white(255, 255, 255);
    formlook::paintBackground(this, white);

    // Wider than the window; the banner keeps its name and address inside the visible part.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(0, 120, 8880, 375));
    Image1->setPixmap(art::helpBanner());
    Image1->setToolTip(about::bannerToolTip());
    Image1->setCursor(Qt::PointingHandCursor);
    // The window filters the banner's events, since a label emits no click signal of its own.
    Image1->installEventFilter(this);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(0, 600, 7692, 4092));

    const QColor labelBack = palette().color(QPalette::Base);
    const QFont bold = formlook::sansSerifFont(8.25, true);
    struct Design {
        const char *name;
        QRect rect;
        QFont font;
        QColor colour;
        Qt::Alignment alignment;
    };
    // Listed by index, not by place: from the top down the labels stand as 0, 3, 1, 2 (y = 240,
    // 2280, 3120, 3720), the same order in which Form_Load fills them.
    const Design designs[4] = {
        {"lblMain_0", twipsRect(120, 240, 7452, 2052), bold, QColor(0, 0, 192), Qt::AlignLeft},
        {"lblMain_1", twipsRect(120, 3120, 7452, 612), bold, QColor(192, 0, 0), Qt::AlignHCenter},
        {"lblMain_2", twipsRect(120, 3720, 7452, 252), font(), QColor(0, 0, 192), Qt::AlignHCenter},
        {"lblMain_3", twipsRect(120, 2280, 7452, 852), bold, QColor(0, 128, 0), Qt::AlignLeft},
    };
    for (int i = 0; i < 4; ++i) {
        const Design &d = designs[i];
        lblMain[i] = formlook::makeLabel(Frame1, d.name, d.rect, d.font, d.colour, d.alignment);
        formlook::paintBackground(lblMain[i], labelBack);
        lblMain[i]->setText(QStringLiteral("<label>"));
    }

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(0, 4800, 7692, 612));
    formlook::paintBackground(Label1, palette().color(QPalette::Button));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3120, 4920, 972, 372));
    Command1->setDefault(true);
    // Label1 spans 4800 to 5412 and the button 4920 to 5292, so the button is raised to stay above
    // the strip it sits on.
    Command1->raise();
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &frmGettingHelp::Command1_Click);
}

void frmGettingHelp::Form_Load()
{
    formlook::setExactText(lblMain[0], about::helpTermsText());
    formlook::setExactText(lblMain[3], about::helpMoreInfoText());
    formlook::setExactText(lblMain[1], about::helpContactText());
    formlook::setExactText(lblMain[2], about::helpBugText());
}

bool frmGettingHelp::eventFilter(QObject *watched, QEvent *event)
{
    // A click is a left-button press and release over the banner, as with a button. The press is
    // taken here so the release comes back to the banner rather than to the window.
    if (watched != Image1)
        return SecondaryWindow::eventFilter(watched, event);
    // Other event kinds go on to the banner unchanged.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Pressing on the banner and releasing outside it takes both events but opens nothing.
    if (event->type() == QEvent::MouseButtonRelease && Image1->rect().contains(mouse->position().toPoint()))
        Image1_Click();
    return true;
}

void frmGettingHelp::Image1_Click()
{
    // An empty opener, set through setUrlOpener, makes the click do nothing.
    if (m_openUrl)
        m_openUrl(QUrl(QLatin1String(vendor::webUrl)));
}

void frmGettingHelp::Command1_Click()
{
    accept(); // hides the window; it stays loaded for the next opening
}

} // namespace seatwatch
