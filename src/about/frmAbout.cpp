/*
 * Builds the About box's fixed layout in the constructor with placeholder captions, then Form_Load
 * swaps in the texts from the about texts module, and the OK slot ends the box through accept. The
 * title, version, maker and credit labels and the logo sit on a sunken panel in the upper part;
 * the read-only info box and the OK button lie below it. Until Form_Load runs, the placeholder
 * captions are what the box shows.
 */
#include "about/frmAbout.h"

#include "about/AboutArt.h"
#include "ui/FormLook.h"
#include "util/AboutTexts.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace seatwatch {

using formlook::twipsRect;

namespace {
// Shared text colours: grey for the large title, navy for every other caption and for the info
// box's text.
const QColor grey(128, 128, 128);
const QColor navy(0, 0, 128);
} // namespace

frmAbout::frmAbout(QWidget *parent) : SecondaryWindow(7215, 5745, parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(art::aboutIcon());

    // The panel reaches past the left edge so its left border stays out of sight.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The panel starts 360 to the left and its wide labels are placed at x=360 inside it, so they
    // begin at the window's left edge; 360 + 7212 reaches the panel's own width of 7572.
    Frame1->setGeometry(twipsRect(-360, 0, 7572, 3012));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);
    formlook::paintBackground(Frame1, palette().color(QPalette::Base));

    mainLbl[0] = formlook::makeLabel(Frame1, "mainLbl_0", twipsRect(360, 240, 7212, 852),
                                     formlook::arialFont(20.25, true), grey, Qt::AlignHCenter);
    mainLbl[1] = formlook::makeLabel(Frame1, "mainLbl_1", twipsRect(360, 1200, 7212, 492),
                                     formlook::arialFont(9.75, true), navy, Qt::AlignHCenter);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(1440, 1920, 450, 480));
    Image1->setPixmap(art::makerLogo());

    Label1 = formlook::makeLabel(Frame1, "Label1", twipsRect(1920, 1920, 4092, 372),
                                 formlook::arialFont(14.25, false), navy);
    Label1->setText(about::makerText());

    mainLbl[2] = formlook::makeLabel(Frame1, "mainLbl_2", twipsRect(360, 2400, 7212, 372),
                                     formlook::arialFont(8.25, false), navy, Qt::AlignHCenter);
    authorLbl = formlook::makeLabel(Frame1, "authorLbl", twipsRect(5160, 2760, 2412, 252), font(), navy,
                                    Qt::AlignRight);
    authorLbl->setText(about::authorCredit());
    authorLbl->setContentsMargins(0, 0, 6, 0); // the label reaches the window's right edge

    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setGeometry(twipsRect(120, 3120, 6972, 2052));
    txtInfo->setReadOnly(true);
    txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // lines wrap at the box's width
    // The box's background takes the window's Button colour instead of the usual text-field Base,
    // so it reads as part of the window, and its text is navy.
    QPalette infoColours = txtInfo->palette();
    infoColours.setColor(QPalette::Base, palette().color(QPalette::Button));
    infoColours.setColor(QPalette::Text, navy);
    txtInfo->setPalette(infoColours);

    okBut = new QPushButton(QStringLiteral("OK"), this);
    okBut->setObjectName(QStringLiteral("okBut"));
    okBut->setGeometry(twipsRect(3120, 5280, 1092, 375));
    okBut->setDefault(true);
    connect(okBut, &QPushButton::clicked, this, &frmAbout::okBut_Click);

    // Tab goes from OK to the info box; with OK focused and default, Enter closes the box straight
    // away.
    setTabOrder(okBut, txtInfo);
    okBut->setFocus();

    // Designer captions, replaced by the load step.
    mainLbl[0]->setText(QStringLiteral("Name"));
    mainLbl[1]->setText(QStringLiteral("Version"));
    mainLbl[2]->setText(QStringLiteral("CopyRight"));
    txtInfo->setPlainText(QStringLiteral("This software is provided as is."));
}

void frmAbout::Form_Load()
{
    // The title bar and the three captions come from the about texts; the info box is filled
    // through setExactText rather than setPlainText.
    setWindowTitle(about::aboutCaption());
    mainLbl[0]->setText(about::titleText());
    mainLbl[1]->setText(about::versionText());
    mainLbl[2]->setText(about::copyrightText());
    formlook::setExactText(txtInfo, about::infoText());
}

void frmAbout::okBut_Click()
{
    accept(); // hides the box; it stays loaded for the next opening
}

} // namespace seatwatch
