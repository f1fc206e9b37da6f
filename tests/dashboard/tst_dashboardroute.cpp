// The dashboard's addresses: every name a licence host may have comes back from its link as
// itself, never as a path step, and what no link makes names nothing.
#include "dashboard/DashboardRoute.h"

#include <QTest>

using namespace seatwatch;

class TestDashboardRoute : public QObject {
    Q_OBJECT

private slots:
    void hostLinksComeBack_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << "lic01.example.com";
        QTest::newRow("blank and quotes") << "lic \"main\" 'b'";
        QTest::newRow("markup") << "<script>alert(1)</script>";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("climbs") << "../../etc/passwd";
        QTest::newRow("percent") << "%2F%00";
        QTest::newRow("query and fragment") << "a?x=1#y";
        QTest::newRow("umlauts") << QString::fromUtf8("Lizenz-Grüße");
        QTest::newRow("the pool's own name") << "All hosts";
    }
    void hostLinksComeBack()
    {
        QFETCH(QString, host);
        const QString link = DashboardRoute::hostLink(host);
        // Only the two steps the link makes, and nothing a browser would shorten.
        QCOMPARE(link.count('/'), 2);
        QVERIFY2(!link.contains("/.") && !link.contains('?') && !link.contains('#') && !link.contains(' '), qPrintable(link));
        const DashboardRoute route = DashboardRoute::parse(link);
        QCOMPARE(route.kind, DashboardRoute::Kind::Host);
        QCOMPARE(route.host, host);
    }

    void otherAddresses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<DashboardRoute::Kind>("kind");
        QTest::newRow("front") << "/" << DashboardRoute::Kind::Front;
        QTest::newRow("all hosts") << "/all-hosts" << DashboardRoute::Kind::AllHosts;
        QTest::newRow("a month") << "/month/2026-02" << DashboardRoute::Kind::Month;
        QTest::newRow("a host's name that reads as a month") << "/host/2026-02" << DashboardRoute::Kind::Host;
        QTest::newRow("no name") << "/host/" << DashboardRoute::Kind::NotFound;
        QTest::newRow("a step below a host") << "/host/a/b" << DashboardRoute::Kind::NotFound;
        QTest::newRow("month 13") << "/month/2026-13" << DashboardRoute::Kind::NotFound;
        QTest::newRow("a day, not a month") << "/month/2026-02-01" << DashboardRoute::Kind::NotFound;
        QTest::newRow("below the pool") << "/all-hosts/x" << DashboardRoute::Kind::NotFound;
        QTest::newRow("bytes that are no UTF-8") << "/host/%FF%FE" << DashboardRoute::Kind::NotFound;
        QTest::newRow("a control character") << "/host/a%0Ab" << DashboardRoute::Kind::NotFound;
        QTest::newRow("NUL") << "/host/%00" << DashboardRoute::Kind::NotFound;
        QTest::newRow("no leading slash") << "host/a" << DashboardRoute::Kind::NotFound;
        QTest::newRow("a file") << "/etc/passwd" << DashboardRoute::Kind::NotFound;
        QTest::newRow("empty") << "" << DashboardRoute::Kind::NotFound;
    }
    void otherAddresses()
    {
        QFETCH(QString, path);
        QFETCH(DashboardRoute::Kind, kind);
        QCOMPARE(DashboardRoute::parse(path).kind, kind);
    }
};

QTEST_GUILESS_MAIN(TestDashboardRoute)
#include "tst_dashboardroute.moc"
