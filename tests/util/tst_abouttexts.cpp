/*
 * Pins the exact About and Help texts. These are the version string built from major, minor and
 * revision numbers, the fixed captions and labels, and the layout of the two longer texts, whose
 * paragraphs are separated by blank CR LF lines. onlyCrLf is the shared check that no lone CR or
 * LF appears. Most slots compare literal strings, so any wording change in the program must be
 * repeated here.
 */
#include "util/AboutTexts.h"

#include <QRegularExpression>
#include <QTest>

using namespace seatwatch;

class TestAboutTexts : public QObject {
    Q_OBJECT
private slots:
    void versionText_data();
    void versionText();
    void thisBuildShowsRevisionNotPatch();
    void fixedTexts_data();
    void fixedTexts();
    void infoTextHasThreeParagraphsAndFinalBreak();
    void helpTermsEndWithEmptyLine();
};

namespace {
// True when every line break is a CR LF pair.
bool onlyCrLf(const QString &text)
{
    // The lookahead finds a CR with no LF after it, and the lookbehind an LF with no CR before it;
    // any match fails. For example "a\r\nb" passes and "a\nb" fails.
    return !text.contains(QRegularExpression(QStringLiteral("\\r(?!\\n)|(?<!\\r)\\n")));
}
} // namespace

void TestAboutTexts::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("this release") << 1 << 2 << 3 << "Version 1.2.3";
    QTest::newRow("revision zero") << 1 << 2 << 0 << "Version 1.2.0";
    QTest::newRow("all zero") << 0 << 0 << 0 << "Version 0.0.0";
    // 10, 0 and 215 give Version 10.0.215: the numbers are joined by dots at their natural width,
    // with no padding.
    QTest::newRow("several digits, no padding") << 10 << 0 << 215 << "Version 10.0.215";
}

void TestAboutTexts::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QCOMPARE(about::versionText(major, minor, revision), expected);
    // versionNumbers is the same string without the eight-character "Version " prefix that mid(8)
    // drops.
    QCOMPARE(about::versionNumbers(major, minor, revision), expected.mid(8));
}

void TestAboutTexts::thisBuildShowsRevisionNotPatch()
{
    // The project version is 1.2.0.3; the third number must not stand in for the fourth.
    QCOMPARE(about::versionText(), QStringLiteral("Version 1.2.3"));
}

void TestAboutTexts::fixedTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Each row calls its text function while the table is built, and fixedTexts only compares, so
    // a failure names the row whose text changed.
    QTest::newRow("about caption") << about::aboutCaption() << "About Seatwatch";
    QTest::newRow("title label") << about::titleText() << "Seatwatch";
    QTest::newRow("maker label") << about::makerText() << "Zentrova";
    QTest::newRow("copyright label") << about::copyrightText() << "Copyright (C) 2002-2026 Zentrova";
    QTest::newRow("help caption") << about::helpCaption() << "Getting Help From Zentrova";
    // Two lines joined by CR LF, with no trailing break.
    QTest::newRow("contact lines") << about::helpContactText()
                                   << "Email: support@zentrova.example\r\nPhone: +1 555 0142 300";
    QTest::newRow("bug line") << about::helpBugText() << "Submit bugs to: bugs@zentrova.example";
    QTest::newRow("more information")
        << about::helpMoreInfoText()
        << "For more information on pricing, availability, end-user support and upgrade information relating "
           "to product features and/or Zentrova's support services, contact: ";
    QTest::newRow("banner tooltip") << about::bannerToolTip() << "Click to goto www.zentrova.example";
}

void TestAboutTexts::fixedTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestAboutTexts::infoTextHasThreeParagraphsAndFinalBreak()
{
    const QString text = about::infoText();
    QVERIFY(onlyCrLf(text));
    QVERIFY(text.endsWith(QLatin1String("\r\n")));
    // Exactly one final CR LF: a second one would add an empty fourth part when the text is split
    // below.
    QVERIFY(!text.endsWith(QLatin1String("\r\n\r\n")));

    // Splitting on blank lines must give three parts, and the last one keeps its own final CR LF.
    const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[2], QStringLiteral("Email all bugs to: bugs@zentrova.example\r\n"));

    // The disclaimer ends in two blanks and names who is indemnified.
    QVERIFY(paragraphs[0].endsWith(QLatin1String(".  ")));
    QVERIFY(paragraphs[0].contains(QLatin1String("indemnify Zentrova and the author(s)")));
    // Each of the first two paragraphs is a single line with no break inside.
    QVERIFY(!paragraphs[0].contains(QLatin1String("\r\n")));
    QVERIFY(paragraphs[1].contains(QLatin1String("copyright")));
    QVERIFY(!paragraphs[1].contains(QLatin1String("\r\n")));
}

void TestAboutTexts::helpTermsEndWithEmptyLine()
{
    const QString text = about::helpTermsText();
    QVERIFY(onlyCrLf(text));
    // Unlike infoText, this text ends with a blank line, so the split gives an empty third part.
    const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[2], QString()); // the second paragraph is followed by an empty line too

    QVERIFY(paragraphs[0].startsWith(
        QLatin1String("This version of the Seatwatch is provided as-is and free of charge without warranty")));
    QVERIFY(paragraphs[0].contains(QLatin1String("indemnify Zentrova and the author(s)")));
    // The first paragraph stops without a full stop.
    QVERIFY(!paragraphs[0].endsWith(QLatin1Char('.')));
    QCOMPARE(paragraphs[1],
             QStringLiteral("Zentrova can assist your organization in configuring this software by providing on-site "
                            "support and/or training.  In addition, Zentrova can customize, modify and/or enhance "
                            "this tool to better suite your organization."));
}

QTEST_GUILESS_MAIN(TestAboutTexts)
#include "tst_abouttexts.moc"
