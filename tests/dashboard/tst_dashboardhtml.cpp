// The dashboard's pages read back as a browser would take them (they are well-formed XML, so
// every text, element and link is read here): hostile host and user names stay text, every link
// leads back to its host, nothing is fetched from anywhere, the one style block is the one the
// policy allows, each host's state says what is wrong, and the day's chart has a bar per sample.
#include "dashboard/DashboardCharts.h"
#include "dashboard/DashboardHtml.h"
#include "dashboard/DashboardRoute.h"

#include <QCryptographicHash>
#include <QTest>
#include <QXmlStreamReader>

using namespace seatwatch;

namespace {

struct PageRead {
    QString error;
    QStringList elements;
    QStringList texts;        // each element's own text
    QStringList links;        // href values
    QStringList outsideUrls;  // attribute values naming another place (the SVG namespace aside)
    QStringList handlers;     // on... attributes
    QString style;
    int barTips = 0;          // SVG rects with a tip: the chart's bars
    int exhaustedBarTips = 0;
};

PageRead readPage(const QString &html)
{
    PageRead page;
    QXmlStreamReader xml(html);
    QStringList open;
    QString lastRectFill;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            page.elements.append(name);
            open.append(QString());
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                const QString key = a.name().toString(), value = a.value().toString();
                if (key == "href")
                    page.links.append(value);
                if (key.startsWith("on"))
                    page.handlers.append(key);
                if (value.contains("://") && key != "xmlns")
                    page.outsideUrls.append(value);
            }
            if (name == "rect")
                lastRectFill = xml.attributes().value("fill").toString();
            if (name == "title" && open.size() >= 2 && page.elements.size() >= 2 && page.elements.at(page.elements.size() - 2) == "rect") {
                ++page.barTips;
                page.exhaustedBarTips += lastRectFill == DashboardCharts::exhaustedColour();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last() += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("style"))
                page.style = open.last();
            page.texts.append(open.takeLast());
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        page.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
    return page;
}

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute), Qt::UTC);
}

UsagePoint sample(int hour, int minute, int inUse, int max)
{
    return UsagePoint{at(hour, minute), inUse, max, max - inUse, std::nullopt};
}

DashboardHost sampledHost(const QString &name)
{
    DashboardHost s;
    s.host = name;
    s.configured = true;
    s.lastSample = at(10, 30);
    s.today = {sample(10, 0, 20, 25), sample(10, 10, 25, 25), sample(10, 20, 24, 25), sample(10, 30, 25, 25),
               sample(10, 40, 3, 25)};
    s.inUse = 3;
    s.maxLicences = 25;
    return s;
}

HostFigures figuresOf(const QString &host, const QString &user)
{
    HostFigures f;
    f.host = host;
    f.from = QDate(2026, 9, 16);
    f.to = QDate(2026, 12, 14);
    f.dailyPeaks = {sample(10, 10, 25, 25)};
    f.users = {UserTime{user, 12.5, 2.0, 3, at(9, 0), at(10, 30)}};
    f.months = {QDate(2026, 12, 1), QDate(2026, 11, 1)};
    return f;
}

} // namespace

class TestDashboardHtml : public QObject {
    Q_OBJECT

private slots:
    void hostileNamesStayText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("script") << "<script>alert(1)</script>";
        QTest::newRow("leaves an attribute") << "\" onmouseover=\"alert(1)";
        QTest::newRow("single quotes and an entity") << "'&amp;'";
        QTest::newRow("ends a CDATA section") << "]]>";
        QTest::newRow("placeholders") << "%1 %2 %9";
        QTest::newRow("a scheme") << "javascript:alert(1)";
        QTest::newRow("climbs") << "../..";
        QTest::newRow("NEL and NBSP") << QString::fromUtf8("a\xc2\x85" "b\xc2\xa0" "c");
        QTest::newRow("the pool's own name") << "All hosts";
    }
    void hostileNamesStayText()
    {
        QFETCH(QString, name);
        FrontPageData front;
        front.generatedAt = at(10, 45);
        front.archiveState = "ok";
        DashboardHost failing;
        failing.host = name;
        failing.configured = true;
        failing.lastError = "licence command said " + name;
        DashboardHost other = sampledHost(name + "2");
        other.configured = false;
        front.hosts = {failing, other};

        HostPageData host;
        host.generatedAt = at(10, 45);
        host.status = sampledHost(name);
        host.figures = figuresOf(name, name);

        for (const QString &html : {DashboardHtml::frontPage(front), DashboardHtml::hostPage(host)}) {
            const PageRead page = readPage(html);
            QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
            for (const char *banned : {"script", "iframe", "img", "link", "object", "embed", "base", "form"})
                QVERIFY2(!page.elements.contains(banned), banned);
            QVERIFY2(page.handlers.isEmpty(), qPrintable(page.handlers.join(' ')));
            QVERIFY2(page.outsideUrls.isEmpty(), qPrintable(page.outsideUrls.join(' ')));
            // The name is some element's whole text: shown as itself, not taken apart.
            QVERIFY2(page.texts.contains(name), qPrintable(html));
            // Every link leads to a page of this dashboard, the hosts' to the host named.
            for (const QString &link : page.links) {
                const DashboardRoute route = DashboardRoute::parse(link);
                QVERIFY2(route.kind != DashboardRoute::Kind::NotFound, qPrintable(link));
                if (route.kind == DashboardRoute::Kind::Host)
                    QVERIFY2(route.host == name || route.host == name + "2", qPrintable(link));
            }
        }
        // The front page links both hosts, the host page its two months.
        const PageRead frontRead = readPage(DashboardHtml::frontPage(front));
        QVERIFY(frontRead.links.contains(DashboardRoute::hostLink(name)));
        QVERIFY(frontRead.links.contains(DashboardRoute::hostLink(name + "2")));
        QVERIFY(frontRead.texts.contains("last sample failed: licence command said " + name));
        QVERIFY(readPage(DashboardHtml::hostPage(host)).links.contains(DashboardRoute::monthLink(QDate(2026, 11, 1))));
    }

    // The policy allows the page's one style block and nothing else; a style edited without the
    // policy following would leave the pages unstyled.
    void styleIsWhatThePolicyAllows()
    {
        const QString policy = DashboardHtml::contentSecurityPolicy();
        QVERIFY(policy.startsWith("default-src 'none';"));
        QVERIFY(!policy.contains("unsafe"));
        FrontPageData front;
        front.generatedAt = at(10, 45);
        for (const QString &html : {DashboardHtml::frontPage(front), DashboardHtml::hostPage(HostPageData()),
                                    DashboardHtml::notFoundPage("x")}) {
            const PageRead page = readPage(html);
            QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
            const QByteArray hash = QCryptographicHash::hash(page.style.toUtf8(), QCryptographicHash::Sha256).toBase64();
            QVERIFY2(policy.contains("'sha256-" + QString::fromLatin1(hash) + "'"), qPrintable(policy));
        }
    }

    // What the front page says of a host, the most urgent first.
    void frontPageTellsEachHostsState_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("never sampled") << "none" << "no sample yet";
        QTest::newRow("failing") << "error" << "last sample failed: timed out after 30 s";
        QTest::newRow("late") << "late" << "late: no sample within three periods";
        QTest::newRow("alert") << "alert" << "25 of 25 in use";
        QTest::newRow("expiring") << "expiry" << "licences expire 2026-12-20";
        QTest::newRow("expiring, no warning set") << "expiry no warning" << "ok";
        QTest::newRow("full now") << "full" << "no licence free";
        QTest::newRow("well") << "" << "ok";
    }
    void frontPageTellsEachHostsState()
    {
        QFETCH(QString, change);
        QFETCH(QString, said);
        DashboardHost s = sampledHost("lic01");
        if (change == "none")
            s = DashboardHost{"lic01", true};
        else if (change == "error")
            s.lastError = "timed out after 30 s";
        else if (change == "late")
            s.late = true;
        else if (change == "alert")
            s.alertActive = true, s.alertText = "25 of 25 in use";
        else if (change.startsWith("expiry"))
            s.expiryKnown = true, s.earliestExpiry = QDate(2026, 12, 20), s.expiryWarnDays = change == "expiry" ? 14 : 0;
        else if (change == "full")
            s.inUse = 25;
        FrontPageData front;
        front.generatedAt = at(10, 45);
        front.hosts = {s};
        const PageRead page = readPage(DashboardHtml::frontPage(front));
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QVERIFY2(page.texts.contains(said), qPrintable(page.texts.join('|')));
        QVERIFY(page.texts.contains("Hosts sampled here"));
        QVERIFY(!page.texts.contains("Other hosts in the archive"));
    }

    // One bar per sample with its time and counts on hover, the two with none free in the
    // warm colour, and the page refreshing itself.
    void hostPageDrawsTheDay()
    {
        HostPageData data;
        data.generatedAt = at(10, 45);
        data.refreshSecs = 30;
        data.status = sampledHost("lic01");
        const QString html = DashboardHtml::hostPage(data);
        const PageRead page = readPage(html);
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.barTips, 5);
        QCOMPARE(page.exhaustedBarTips, 2);
        QVERIFY(page.texts.contains("10:10: 25 of 25 in use, none free"));
        QVERIFY(page.texts.contains("10:40: 3 of 25 in use"));
        QVERIFY(html.contains("<meta http-equiv=\"refresh\" content=\"30\"/>"));
        // The figures are not there yet: the page says so instead of showing zeros.
        QVERIFY(html.contains("being computed"));
        QVERIFY(!page.texts.contains("Pool sizing"));
    }
};

QTEST_GUILESS_MAIN(TestDashboardHtml)
#include "tst_dashboardhtml.moc"
