/*
 * Tests UserGuideWindow, which shows the guide page from the resource :/guide/userguide.html in a
 * QTextBrowser. The link tests compare the hrefs in the raw HTML with the anchor names Qt parsed.
 * Content tests cut each section out of the raw file and look for key phrases in its plain text.
 * Navigation tests follow fragment links, Back and Contents, watching the vertical scroll bar.
 * Other tests drive the Find field with Next and Previous wrapping and a "Not found" status, and
 * check that Esc closes the window from the browser or from the Find field. Widgets are looked up
 * by object name.
 */
#include "about/UserGuideWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace seatwatch;

namespace {
// Every anchor name the browser knows in its document, as Qt parsed the page.
QSet<QString> anchorsOf(const QTextDocument *doc)
{
    // A set, so an anchor seen both on a block and on one of its fragments counts once.
    QSet<QString> names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Anchor names can sit on a block's own character format or on single fragments inside it,
        // so both are scanned.
        for (const QString &n : b.charFormat().anchorNames())
            names.insert(n);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            for (const QString &n : it.fragment().charFormat().anchorNames())
                names.insert(n);
        }
    }
    return names;
}

// Every href of the page as shipped.
QStringList linksOf(const QString &resource)
{
    // Reads the raw file rather than the parsed document, to see each href as it was written.
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot read %1>").arg(resource)};
    const QString html = QString::fromUtf8(f.readAll());
    QStringList links;
    // Matches only double-quoted href values; compiled once for all calls.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}
} // namespace

// The user guide window by itself: its page, its links and its Find field.
class TestUserGuide : public QObject {
    Q_OBJECT
private slots:
    void everyInternalLinkResolves();
    void coversWhatAUserNeeds_data();
    void coversWhatAUserNeeds();
    void followingALinkMovesThereAndBackReturns();
    void findSelectsTextAndGoesRound();
    void escClosesIt_data();
    void escClosesIt();
};

void TestUserGuide::everyInternalLinkResolves()
{
    UserGuideWindow guide;
    const QTextDocument *doc = guide.browser()->document();
    // Guards against an empty document, which would leave no anchors to check the links against.
    QVERIFY2(doc->toPlainText().contains(QLatin1String("Seatwatch User Guide")), "the page did not load");
    const QSet<QString> anchors = anchorsOf(doc);
    const QStringList links = linksOf(QStringLiteral(":/guide/userguide.html"));
    // More than ten links shows that the file was read and the pattern found the page's links.
    QVERIFY(links.size() > 10);
    for (const QString &link : links) {
        // Only links within the page: the guide ships alone, a link to another file would break.
        QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
        // mid(1) drops the '#': "#failures" must be an anchor named "failures".
        QVERIFY2(anchors.contains(link.mid(1)), qPrintable(QStringLiteral("no anchor for ") + link));
    }
}

void TestUserGuide::coversWhatAUserNeeds_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("chart") << "chart" << QStringList{"Max 25", "red", "all in use", "Show Legend", "Time axis",
                                                     "share a column", "12-01-2026 - 12-31-2026"};
    QTest::newRow("get data now") << "getdata" << QStringList{"Get Data Now"};
    QTest::newRow("monitoring") << "monitoring" << QStringList{"Turn Auto License Montoring On", "light_on.ico"};
    QTest::newRow("detail") << "detail" << QStringList{"Double-click"};
    QTest::newRow("history") << "history" << QStringList{"Day", "Month", "curData12_5.txt", "month12_2026.txt"};
    QTest::newRow("export") << "export" << QStringList{"Export Chart as PNG...", "Export Samples as CSV...",
                                                       "date,time,host,max,in_use,available,users"};
    QTest::newRow("render") << "render" << QStringList{"--render", "--output", "--size", "--no-legend", "817x305"};
    QTest::newRow("alerts") << "alerts" << QStringList{"alert_at=90%", "amber", "alert_command", "{in_use}",
                                                     "expiry_warn_days", "{expires}"};
    QTest::newRow("explorer") << "explorer" << QStringList{"Usage Explorer...", "Ctrl+E", "data/archive.sqlite",
                                                           "95th percentile", "getLicData --import", "All hosts", "Users",
                                                           "Working hours only"};
    QTest::newRow("buying") << "buying" << QStringList{"refused requests, not people", "Short at most", "at least",
                                                       "order_lead_days=", "Confidence", "six months"};
    QTest::newRow("collector") << "collector" << QStringList{"getLicData.conf", "program folder", "getLicData.log",
                                                             "archive", "alert_at", "metrics_file",
                                                             "run_deadline", "catchup_days", "expiry_warn_days"};
    QTest::newRow("unattended") << "unattended" << QStringList{"cron", "metrics_file=", "getLicData --report"};
    QTest::newRow("failures") << "failures" << QStringList{"No current data found", "getLicData.log",
                                                           "The sample was stored, but", "Last sample failed at"};
    QTest::newRow("files") << "files" << QStringList{"Every line is", "100,000"};
}

void TestUserGuide::coversWhatAUserNeeds()
{
    QFETCH(QString, anchor);
    QFETCH(QStringList, words);
    UserGuideWindow guide;
    // The anchor must exist in the page as parsed, not only in the raw text.
    QVERIFY(anchorsOf(guide.browser()->document()).contains(anchor));
    // The words stand in that section: between its anchor and the next heading's.
    const QString text = guide.browser()->document()->toPlainText();
    QFile f(QStringLiteral(":/guide/userguide.html"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The section runs from its name attribute to the next "<h2>", or to the end of the file for
    // the last section.
    const qsizetype start = html.indexOf(QStringLiteral("name=\"%1\"").arg(anchor));
    QVERIFY(start >= 0);
    qsizetype end = html.indexOf(QLatin1String("<h2>"), start);
    if (end < 0)
        end = html.size();
    QTextDocument section;
    // Stepping back 20 characters takes in the start of the anchor's tag, so the slice does not
    // begin mid-tag. Matching against the plain text then lets phrases span inline markup.
    section.setHtml(html.mid(start - 20, end - start + 20));
    for (const QString &word : words)
        QVERIFY2(section.toPlainText().contains(word), qPrintable(anchor + QLatin1String(": ") + word));
}

void TestUserGuide::followingALinkMovesThereAndBackReturns()
{
    UserGuideWindow guide;
    // At 600 by 300 the page is taller than the viewport, so each jump shows up as a change of the
    // scroll value.
    guide.resize(600, 300);
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    QTextBrowser *browser = guide.browser();
    QScrollBar *scroll = browser->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    browser->setSource(QUrl(QStringLiteral("#failures")));
    // Scrolling to a fragment can land only after later events, hence a wait of up to ten seconds
    // rather than a single check.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->value() > 0, 10000);
    const int atFailures = scroll->value();
    auto *back = guide.findChild<QPushButton *>(QStringLiteral("guideBack"));
    // Following a link has to enable Back.
    QVERIFY(back && back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    // Back returns above the failures section, so the value drops below where the link took it.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->value() < atFailures, 10000);
    browser->setSource(QUrl(QStringLiteral("#files")));
    QTRY_VERIFY_WITH_TIMEOUT(scroll->value() > atFailures, 10000);
    // Contents: back at the heading above the list of sections.
    QTest::mouseClick(guide.findChild<QPushButton *>(QStringLiteral("guideContents")), Qt::LeftButton);
    // Contents lands within 20 pixels of the top.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->value() < 20, 10000);
}

void TestUserGuide::findSelectsTextAndGoesRound()
{
    UserGuideWindow guide;
    auto *field = guide.findChild<QLineEdit *>(QStringLiteral("guideFind"));
    auto *status = guide.findChild<QLabel *>(QStringLiteral("guideFindStatus"));
    QVERIFY(field && status);
    QTest::keyClicks(field, QStringLiteral("getLicData.conf"));
    // Return in the field finds and selects the first occurrence after the start of the page.
    QTest::keyClick(field, Qt::Key_Return);
    const QTextCursor first = guide.browser()->textCursor();
    QCOMPARE(first.selectedText(), QStringLiteral("getLicData.conf"));
    // Next places come later in the page; past the last one the search starts over at the top.
    QList<int> places{first.selectionStart()};
    // At most 20 presses of Next; the loop ends once the selection comes back to the first place,
    // which is the wraparound.
    for (int i = 0; i < 20; ++i) {
        QTest::mouseClick(guide.findChild<QPushButton *>(QStringLiteral("guideFindNext")), Qt::LeftButton);
        const int at = guide.browser()->textCursor().selectionStart();
        if (at == places.first())
            break;
        // Every press before the wraparound must move further down the page.
        QVERIFY(at > places.last());
        places << at;
    }
    // At least three occurrences are needed for the order and wraparound checks to mean anything.
    QVERIFY(places.size() > 2);
    QCOMPARE(guide.browser()->textCursor().selectionStart(), places.first());
    QTest::mouseClick(guide.findChild<QPushButton *>(QStringLiteral("guideFindPrevious")), Qt::LeftButton);
    // Previous from the first occurrence wraps back to the last one.
    QCOMPARE(guide.browser()->textCursor().selectionStart(), places.last());
    QVERIFY(status->text().isEmpty());

    field->clear();
    QTest::keyClicks(field, QStringLiteral("no such words here"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(status->text(), QStringLiteral("Not found"));
    // A failed search sets the status and leaves the earlier selection where it was.
    QCOMPARE(guide.browser()->textCursor().selectionStart(), places.last()); // the place stays
}

void TestUserGuide::escClosesIt_data()
{
    QTest::addColumn<QString>("focus"); // where the keyboard focus is when Esc is pressed
    QTest::newRow("reading") << "guideBrowser";
    QTest::newRow("finding") << "guideFind";
}

// The window must be shown and active and the focus settled before Esc is sent to the focused
// widget. Esc then has to hide the window whether the browser or the line edit holds the focus.
void TestUserGuide::escClosesIt()
{
    QFETCH(QString, focus);
    UserGuideWindow guide;
    guide.show();
    guide.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&guide));
    auto *target = guide.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_VERIFY(!guide.isVisible());
}

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
