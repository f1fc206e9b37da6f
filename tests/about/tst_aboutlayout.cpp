/*
 * Checks the about box and the help window against fixed figures: window sizes, each control's
 * parent and rectangle, label fonts, colours and alignment, texts and pictures. Data rows name a
 * window with Which and pick it through windowOf. Each test builds its own AboutWindows, so no
 * state carries from one row to the next. Texts are compared both as stored, with CRLF line ends,
 * through formlook::exactText, and as Qt shows them, with plain line feeds.
 */
#include "about/AboutWindows.h"
#include "ui/FormLook.h"
#include "about/frmAbout.h"
#include "util/AboutTexts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace seatwatch;

namespace {
// Picks which window a data row checks; it is registered as a metatype below so it can serve as a
// QTest column.
enum class Which { About, Help };

QDialog *windowOf(AboutWindows &windows, Which which)
{
    // Only About picks the about box; any other value gives the help window.
    if (which == Which::About)
        return windows.aboutWindow();
    return windows.helpWindow();
}
} // namespace

// QTest::addColumn<Which> and QFETCH both need this registration.
Q_DECLARE_METATYPE(Which)

// Sizes, places, fonts, colours, texts and pictures of the two windows once loaded.
class TestAboutLayout : public QObject {
    Q_OBJECT
private slots:
    void clientAreaIsFixed_data();
    void clientAreaIsFixed();
    void controlGeometry_data();
    void controlGeometry();
    void labelLook_data();
    void labelLook();
    void aboutBoxTexts();
    void helpWindowTexts();
    void pictures();
};

void TestAboutLayout::clientAreaIsFixed_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QSize>("size");
    QTest::newRow("about") << Which::About << QSize(481, 383);
    QTest::newRow("help") << Which::Help << QSize(510, 361);
}

void TestAboutLayout::clientAreaIsFixed()
{
    QFETCH(Which, which);
    QFETCH(QSize, size);
    AboutWindows windows;
    QDialog *window = windowOf(windows, which);
    // Size, minimum and maximum all being equal means the window cannot be resized; for example,
    // the about box is 481 by 383 in all three.
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
}

void TestAboutLayout::controlGeometry_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("rect");

    // Frame1 starts 24 pixels left of the window, so its labels at x 24 sit at the window's left
    // edge. Their width of 481 then ends at 24 + 481 = 505, the frame's width, which is the right
    // edge of the 481-wide client area.
    QTest::newRow("about Frame1") << Which::About << "Frame1" << "frmAbout" << QRect(-24, 0, 505, 201);
    QTest::newRow("about mainLbl_0") << Which::About << "mainLbl_0" << "Frame1" << QRect(24, 16, 481, 57);
    QTest::newRow("about mainLbl_1") << Which::About << "mainLbl_1" << "Frame1" << QRect(24, 80, 481, 33);
    QTest::newRow("about Image1") << Which::About << "Image1" << "Frame1" << QRect(96, 128, 30, 32);
    QTest::newRow("about Label1") << Which::About << "Label1" << "Frame1" << QRect(128, 128, 273, 25);
    QTest::newRow("about mainLbl_2") << Which::About << "mainLbl_2" << "Frame1" << QRect(24, 160, 481, 25);
    QTest::newRow("about authorLbl") << Which::About << "authorLbl" << "Frame1" << QRect(344, 184, 161, 17);
    QTest::newRow("about txtInfo") << Which::About << "txtInfo" << "frmAbout" << QRect(8, 208, 465, 137);
    QTest::newRow("about okBut") << Which::About << "okBut" << "frmAbout" << QRect(208, 352, 73, 25);

    // The banner is 592 wide in a window 510 wide, so its right part lies outside the window and
    // is clipped.
    QTest::newRow("help Image1") << Which::Help << "Image1" << "frmGettingHelp" << QRect(0, 8, 592, 25);
    QTest::newRow("help Frame1") << Which::Help << "Frame1" << "frmGettingHelp" << QRect(0, 40, 513, 273);
    QTest::newRow("help lblMain_0") << Which::Help << "lblMain_0" << "Frame1" << QRect(8, 16, 497, 137);
    QTest::newRow("help lblMain_3") << Which::Help << "lblMain_3" << "Frame1" << QRect(8, 152, 497, 57);
    QTest::newRow("help lblMain_1") << Which::Help << "lblMain_1" << "Frame1" << QRect(8, 208, 497, 41);
    QTest::newRow("help lblMain_2") << Which::Help << "lblMain_2" << "Frame1" << QRect(8, 248, 497, 17);
    QTest::newRow("help Label1") << Which::Help << "Label1" << "frmGettingHelp" << QRect(0, 320, 513, 41);
    QTest::newRow("help Command1") << Which::Help << "Command1" << "frmGettingHelp" << QRect(208, 328, 65, 25);
}

void TestAboutLayout::controlGeometry()
{
    QFETCH(Which, which);
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, rect);
    AboutWindows windows;
    QDialog *window = windowOf(windows, which);
    // findChild searches all descendants, so controls inside Frame1 are found as well. The
    // parent's name is compared next to tell them apart from the window's direct children.
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), rect);
}

void TestAboutLayout::labelLook_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points"); // 0: the window's default font
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("horizontal");

    // The alignment column holds ints, so the Qt flags are stored as ints and compared after the
    // vertical bits are masked off.
    const int left = Qt::AlignLeft;
    const int centre = Qt::AlignHCenter;
    const QColor navy(0, 0, 128);
    const QColor blue(0, 0, 192);
    QTest::newRow("about title") << Which::About << "mainLbl_0" << 20.25 << true << QColor(128, 128, 128) << centre;
    QTest::newRow("about version") << Which::About << "mainLbl_1" << 9.75 << true << navy << centre;
    QTest::newRow("about maker") << Which::About << "Label1" << 14.25 << false << navy << left;
    QTest::newRow("about copyright") << Which::About << "mainLbl_2" << 8.25 << false << navy << centre;
    QTest::newRow("about author") << Which::About << "authorLbl" << 0.0 << false << navy << int(Qt::AlignRight);
    QTest::newRow("help terms") << Which::Help << "lblMain_0" << 8.25 << true << blue << left;
    QTest::newRow("help more info") << Which::Help << "lblMain_3" << 8.25 << true << QColor(0, 128, 0) << left;
    QTest::newRow("help contact") << Which::Help << "lblMain_1" << 8.25 << true << QColor(192, 0, 0) << centre;
    QTest::newRow("help bugs") << Which::Help << "lblMain_2" << 0.0 << false << blue << centre;
}

void TestAboutLayout::labelLook()
{
    QFETCH(Which, which);
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(int, horizontal);
    AboutWindows windows;
    QDialog *window = windowOf(windows, which);
    auto *label = window->findChild<QLabel *>(name);
    QVERIFY(label);
    // A row with 0 points, such as authorLbl or lblMain_2, expects whatever size the window's own
    // font has.
    QCOMPARE(label->font().pointSizeF(), points > 0 ? points : window->font().pointSizeF());
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    // Masking with AlignHorizontal_Mask ignores vertical alignment, so a label that is also
    // centred vertically still matches AlignLeft.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), horizontal);
}

void TestAboutLayout::aboutBoxTexts()
{
    AboutWindows windows;
    frmAbout *window = windows.aboutWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("About Seatwatch"));
    QCOMPARE(window->findChild<QLabel *>("mainLbl_0")->text(), QStringLiteral("Seatwatch"));
    QCOMPARE(window->findChild<QLabel *>("mainLbl_1")->text(), QStringLiteral("Version 1.2.3"));
    QCOMPARE(window->findChild<QLabel *>("mainLbl_2")->text(), about::copyrightText());
    QCOMPARE(window->findChild<QLabel *>("Label1")->text(), QStringLiteral("Zentrova"));
    QCOMPARE(window->findChild<QPushButton *>("okBut")->text(), QStringLiteral("OK"));

    auto *info = window->findChild<QPlainTextEdit *>("txtInfo");
    // exactText gives the text as stored, with its CRLF line ends, unlike toPlainText.
    const QString exact = formlook::exactText(info);
    QCOMPARE(exact, about::infoText());
    QVERIFY(exact.endsWith(QLatin1String("bugs@zentrova.example\r\n")));
    // Shown with plain line feeds, otherwise the same text.
    QVERIFY(!info->toPlainText().contains(QLatin1Char('\r')));
    QCOMPARE(info->toPlainText(), QString(exact).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QVERIFY(info->isReadOnly());
}

void TestAboutLayout::helpWindowTexts()
{
    AboutWindows windows;
    QDialog *window = windows.helpWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Getting Help From Zentrova"));
    // For each label the stored text is compared first, then the shown text with every CRLF turned
    // into LF, then the format. PlainText means any markup in these texts is shown as it stands.
    const QList<QPair<const char *, QString>> expected = {
        {"lblMain_0", about::helpTermsText()},
        {"lblMain_1", QStringLiteral("Email: support@zentrova.example\r\nPhone: +1 555 0142 300")},
        {"lblMain_2", QStringLiteral("Submit bugs to: bugs@zentrova.example")},
        {"lblMain_3", about::helpMoreInfoText()},
    };
    for (const auto &[name, text] : expected) {
        auto *label = window->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(formlook::exactText(label), text);
        QCOMPARE(label->text(), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    // The terms text ends in an empty line, which the stored text keeps.
    QVERIFY(formlook::exactText(window->findChild<QLabel *>("lblMain_0")).endsWith(QLatin1String("\r\n\r\n")));
    QCOMPARE(window->findChild<QLabel *>("Image1")->toolTip(), QStringLiteral("Click to goto www.zentrova.example"));
    QCOMPARE(window->findChild<QPushButton *>("Command1")->text(), QStringLiteral("OK"));
}

void TestAboutLayout::pictures()
{
    AboutWindows windows;
    QDialog *about = windows.aboutWindow();
    QDialog *help = windows.helpWindow();
    // These sizes match the Image1 rectangles in controlGeometry: 30 by 32 and 592 by 25.
    QCOMPARE(about->findChild<QLabel *>("Image1")->pixmap().size(), QSize(30, 32));
    QCOMPARE(help->findChild<QLabel *>("Image1")->pixmap().size(), QSize(592, 25));
    for (QDialog *window : {about, help}) {
        const QList<QSize> sizes = window->windowIcon().availableSizes();
        // QVERIFY2 names the failing window by its object name.
        QVERIFY2(sizes.contains(QSize(22, 21)), qPrintable(window->objectName()));
    }
    // The two icons are different pictures.
    QVERIFY(about->windowIcon().pixmap(22, 21).toImage() != help->windowIcon().pixmap(22, 21).toImage());
}
// QTEST_MAIN supplies main() and the application object that the widgets need.
QTEST_MAIN(TestAboutLayout)
#include "tst_aboutlayout.moc"
