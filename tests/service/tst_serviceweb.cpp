// seatwatchd's HTTP side, fetched with curl from the real service: /metrics clean for promtool
// with hostile host names, /healthz's states, /advise.json's answers and refusals, the
// dashboard's pages with every name escaped and a strict content policy, GET and HEAD
// only, the header limit, Basic authentication over TLS, slow clients that cannot crowd out a
// real one, and many requests at once while sampling keeps its period.
#include "CiSkip.h"
#include "PromtoolCheck.h"
#include "ServiceRig.h"

#include "dashboard/DashboardRoute.h"

#include <QDir>
#include <QJsonArray>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

// Runs the real service and talks to it with curl, judging it only by status codes, headers and
// bodies.
class TestServiceWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void endpoints();
    void health_data();
    void health();
    void authenticationOverTls();
    void slowClientsAndManyRequests();
};

namespace {

QString url(int port, const QString &path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// Sends SIGTERM and counts it a success only if the service exits within 10 s with code 0.
bool endService(ServiceRig &rig)
{
    rig.signal(SIGTERM);
    return rig.process().waitForFinished(10000) && rig.process().exitCode() == 0;
}

} // namespace

void TestServiceWeb::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        SKIP_OUTSIDE_CI("curl is not installed");
}

void TestServiceWeb::endpoints()
{
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 10);
    const int port = rig.port();
    // The report script's 4 reappears below as seatwatch_licenses_in_use 4 and as "4 / 10" on the
    // front page.
    const QByteArray report = rig.writeReportScript(QStringLiteral("report"), 4);
    // Names that break a label, a JSON string, HTML or a path unless escaped (a quote cannot
    // stand in a licence report's host name).
    QVERIFY(rig.writeSettings(rig.globals("sqlite")
                              + "[host back\\slash]\ncommand=" + report + "\nperiod=5\n"
                              + "[host <b>&amp;</b>]\ncommand=" + report + "\nperiod=5\n"
                              + "[host waiting]\ncommand=" + rig.writeScript(QStringLiteral("slow"), "exec sleep 600")
                              + "\ntimeout=600\nperiod=600\n"));
    rig.startService();
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("listening on")), 20000);
    // Waits until the "<b>&amp;</b>" host has two samples counted, so the checks below do not race
    // the first samples.
    QTRY_VERIFY_WITH_TIMEOUT(ServiceRig::curl({url(port, "/metrics")}).body.contains("seatwatchd_samples_total{host=\"<b>&amp;</b>\"} 2"),
                             20000);

    const ServiceRig::Fetched metrics = ServiceRig::curl({url(port, "/metrics")});
    QCOMPARE(metrics.status, 200);
    QCOMPARE(promtoolProblems(metrics.body), QByteArray());
    // In the exposition format a backslash in a label value is doubled, so back\slash appears as
    // host="back\\slash"; the HTML characters of the other name stay as they are.
    for (const QByteArray &line : {QByteArray("seatwatch_licenses_in_use{host=\"back\\\\slash\"} 4"),
                                   QByteArray("seatwatch_licenses_max{host=\"<b>&amp;</b>\"} 10"),
                                   QByteArray("seatwatch_collect_success{host=\"back\\\\slash\"} 1"),
                                   QByteArray("seatwatchd_sample_failures_total{host=\"back\\\\slash\"} 0"),
                                   QByteArray("# TYPE seatwatchd_cycle_duration_seconds gauge")})
        QVERIFY2(metrics.body.contains(line), metrics.body.constData());

    // -G turns --data-urlencode into the query string, so the backslash travels as %5C and must
    // come back decoded in the answer's "host".
    const ServiceRig::Fetched advice = ServiceRig::curl({QStringLiteral("-G"), url(port, "/advise.json"),
                                                         QStringLiteral("--data-urlencode"),
                                                         QStringLiteral("host=back\\slash")});
    QCOMPARE(advice.status, 200);
    const QJsonObject answer = QJsonDocument::fromJson(advice.body).object();
    QCOMPARE(answer.value(QStringLiteral("host")).toString(), QStringLiteral("back\\slash"));
    // The same report script gives 10 as the maximum, which the advice reports as the current
    // size.
    QCOMPARE(answer.value(QStringLiteral("current_size")).toInt(), 10);

    struct Case {
        QStringList arguments;
        int status;
    };
    // Dates that do not exist (2026-02-30, "yesterday"), a from after its to, and neither host nor
    // all_hosts each give 400; --path-as-is stops curl from folding /../ away so the server sees
    // it; a 9000-byte header gets 431 while a 7000-byte one is served.
    const Case cases[] = {
        {{url(port, "/advise.json?host=nobody")}, 404},
        {{url(port, "/advise.json?host=x&from=2026-02-30")}, 400},
        {{url(port, "/advise.json?host=x&to=yesterday")}, 400},
        {{url(port, "/advise.json?all_hosts=1&from=2026-05-02&to=2026-05-01")}, 400},
        {{url(port, "/advise.json")}, 400},
        {{url(port, "/advise.json?all_hosts=1")}, 200},
        {{url(port, "/no/such/page")}, 404},
        {{url(port, "/../etc/passwd"), QStringLiteral("--path-as-is")}, 404},
        {{QStringLiteral("-X"), QStringLiteral("POST"), url(port, "/metrics")}, 405},
        {{QStringLiteral("-X"), QStringLiteral("DELETE"), url(port, "/healthz")}, 405},
        {{QStringLiteral("-I"), url(port, "/healthz")}, 200},
        {{QStringLiteral("-H"), QStringLiteral("X-Big: ") + QString(9000, QLatin1Char('a')), url(port, "/healthz")}, 431},
        {{QStringLiteral("-H"), QStringLiteral("X-Fits: ") + QString(7000, QLatin1Char('a')), url(port, "/healthz")}, 200},
    };
    for (const Case &c : cases) {
        const ServiceRig::Fetched f = ServiceRig::curl(c.arguments);
        QVERIFY2(f.status == c.status,
                 qPrintable(c.arguments.join(QLatin1Char(' ')).left(200) + QStringLiteral(": %1 ").arg(f.status)
                            + QString::fromUtf8(f.body.left(300))));
    }
    // The front page: names escaped, each linking its own page, a host without a sample said
    // so, a strict policy, no script.
    const ServiceRig::Fetched front = ServiceRig::curl({QStringLiteral("-i"), url(port, "/")});
    QCOMPARE(front.status, 200);
    // The expected href comes from DashboardRoute::hostLink rather than being spelt out here; the
    // link text shows the escaping, where every "&", the one inside "&amp;" included, becomes
    // "&amp;", giving "&amp;amp;".
    const QByteArray hostile = seatwatch::DashboardRoute::hostLink("<b>&amp;</b>").toUtf8();
    for (const QByteArray &part : {QByteArray("Content-Security-Policy: default-src 'none'; style-src 'sha256-"),
                                   QByteArray("<meta http-equiv=\"refresh\" content=\"60\"/>"),
                                   "<a href=\"" + hostile + "\">&lt;b&gt;&amp;amp;&lt;/b&gt;</a></td><td class=\"num\">4 / 10</td><td><svg",
                                   QByteArray(">back\\slash</a>"),
                                   QByteArray(">waiting</a></td><td class=\"num\">-</td>"),
                                   QByteArray("<span class=\"warn\">no sample yet</span>")})
        QVERIFY2(front.body.contains(part), front.body.constData());
    // With -i the headers are in the body too, so the raw name may appear nowhere in the response.
    QVERIFY(!front.body.contains("<b>&amp;</b>"));
    QVERIFY(!front.body.contains("<script"));
    QVERIFY(!front.body.contains("http://") || front.body.count("http://") == front.body.count("xmlns=\"http://www.w3.org/2000/svg\""));

    // A host's page by the link the front page gives, its figures once the service has read
    // them from the archive; the pool's; a month's report; nothing for an unknown name.
    QTRY_VERIFY_WITH_TIMEOUT(ServiceRig::curl({url(port, QString::fromUtf8(hostile))}).body.contains("<h2>Pool sizing</h2>"), 20000);
    const ServiceRig::Fetched page = ServiceRig::curl({QStringLiteral("-i"), url(port, QString::fromUtf8(hostile))});
    QCOMPARE(page.status, 200);
    QVERIFY2(page.body.contains("<h1>&lt;b&gt;&amp;amp;&lt;/b&gt;</h1>") && page.body.contains("4 of 10 licences in use"),
             page.body.constData());
    QVERIFY(page.body.contains("Content-Security-Policy: default-src 'none'"));
    QVERIFY(!page.body.contains("<b>&amp;</b>"));
    // Each page must give both its status and its text; the current month is used because this
    // test's samples are all taken now, while 1999-01 has none.
    const struct {
        QString path;
        int status;
        QByteArray says;
    } pages[] = {
        {QStringLiteral("/all-hosts"), 200, "<h1>All hosts</h1>"},
        {QStringLiteral("/month/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM")), 200, "<h1>Seatwatch capacity report"},
        {QStringLiteral("/month/1999-01"), 404, "no samples"},
        {QStringLiteral("/host/nobody"), 404, "No host &quot;nobody&quot;"},
        {QStringLiteral("/host/back%5Cslash"), 200, "<h1>back\\slash</h1>"},
    };
    // The archive holds "<b>&amp,</b>" (a ";" cannot stand in a day file): still the one host.
    QVERIFY(!ServiceRig::curl({url(port, "/")}).body.contains("Other hosts in the archive"));
    for (const auto &p : pages) {
        const ServiceRig::Fetched f = ServiceRig::curl({url(port, p.path)});
        QVERIFY2(f.status == p.status && f.body.contains(p.says), qPrintable(p.path + QStringLiteral(": %1 ").arg(f.status)
                                                                          + QString::fromUtf8(f.body.left(400))));
    }

    // With -I curl sends HEAD and puts the headers in the body, so the content type must be there
    // and no metric line may follow.
    const ServiceRig::Fetched head = ServiceRig::curl({QStringLiteral("-I"), url(port, "/metrics")});
    QVERIFY(head.body.contains("Content-Type: text/plain; version=0.0.4"));
    QVERIFY(!head.body.contains("seatwatch_licenses"));
    // Stopped first, so nothing writes the day file or the archive while they are read below.
    QVERIFY(endService(rig));

    // Sampled every 5 s: every sample has its day-file line, the archive the last of each minute.
    QSet<QByteArray> minutes;
    int lines = 0;
    // The day file is named by the percent-encoded host, back%5Cslash; the second ";"-separated
    // field of each line is kept as its minute.
    for (const QByteArray &line : rig.dayFile(QStringLiteral("back%5Cslash")).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        ++lines;
        minutes.insert(line.split(';').value(1));
    }
    // If every minute held a single sample, one row per sample and one per minute would give the
    // same count, and the comparison below could not tell them apart.
    QVERIFY2(lines > minutes.size(), "no two samples in one minute: the test shows nothing");
    {
        // A named connection closed at the end of this block, so removeDatabase below does not
        // find it still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(QDir(rig.dataFolder()).filePath(QStringLiteral("archive.sqlite")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // SQLite gives a backslash no special meaning in a string literal, so 'back\slash' matches
        // the name with its single backslash.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM license_sample_rows WHERE host = 'back\\slash'")) && q.next());
        // One archive row per distinct minute: 12 day-file lines spread over 2 minutes must give 2
        // rows.
        QCOMPARE(q.value(0).toInt(), minutes.size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
}

void TestServiceWeb::health_data()
{
    QTest::addColumn<QByteArray>("hosts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("expected"); // compact JSON, last_sample left out

    // QJsonDocument writes object keys sorted, so the expected strings list them alphabetically:
    // archive before hosts, host before last_error before late.
    QTest::newRow("no host: idle and healthy") << QByteArray() << 200 << QByteArray("off")
                                               << R"({"archive":"off","hosts":[]})";
    // /bin/false exits with code 1, so every sample fails, the host turns late with the command's
    // error, and the answer is 503.
    QTest::newRow("a host whose command fails turns late")
        << QByteArray("[host down]\ncommand=/bin/false\nperiod=5\n") << 503 << QByteArray("off")
        << R"({"archive":"off","hosts":[{"host":"down","last_error":"licence command \"/bin/false\" ended with exit code 1","late":true}]})";
    // A file under /proc cannot be created, so the archive is "unreachable" and the answer is 503
    // although the simulated host is on time.
    QTest::newRow("an archive that cannot be opened")
        << QByteArray("[host sim]\nmode=simulate\nperiod=5\n") << 503 << QByteArray("sqlite:/proc/no/archive.sqlite")
        << R"({"archive":"unreachable","hosts":[{"host":"sim","last_error":null,"late":false}]})";
}

// /healthz: 200 only with no late host and the archive ok or off.
void TestServiceWeb::health()
{
    QFETCH(QByteArray, hosts);
    QFETCH(QByteArray, archive);
    QFETCH(int, status);
    QFETCH(QString, expected);
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 10);
    const int port = rig.port();
    QVERIFY(rig.writeSettings(rig.globals(archive) + hosts));
    rig.startService();
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("listening on")), 20000);
    QByteArray compact;
    // Each retry fetches again, drops last_sample since that time changes, and re-serialises
    // compactly for a byte-for-byte comparison; list[i] = h is needed because toObject returns a
    // copy.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const ServiceRig::Fetched f = ServiceRig::curl({url(port, "/healthz")});
                                 QJsonObject o = QJsonDocument::fromJson(f.body).object();
                                 QJsonArray list = o.value(QStringLiteral("hosts")).toArray();
                                 for (int i = 0; i < list.size(); ++i) {
                                     QJsonObject h = list[i].toObject();
                                     h.remove(QStringLiteral("last_sample"));
                                     list[i] = h;
                                 }
                                 o.insert(QStringLiteral("hosts"), list);
                                 compact = QJsonDocument(o).toJson(QJsonDocument::Compact);
                                 // Status and body must both match on the same fetch.
                                 return f.status == status && compact == expected.toUtf8();
                             }()),
                             20000);
    QVERIFY(endService(rig));
}

void TestServiceWeb::authenticationOverTls()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        SKIP_OUTSIDE_CI("openssl is not installed");
    ServiceRig rig;
    QProcess openssl;
    // A self-signed certificate for CN=localhost with an unencrypted key (-nodes), written into
    // the rig's folder.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                   "-keyout", rig.path("key.pem"), "-out", rig.path("cert.pem")});
    QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
    // A second rig runs the binary only with --hash-password; the password goes in on stdin, and
    // closing the write channel ends its input.
    ServiceRig hasher;
    hasher.start({QStringLiteral("--hash-password")});
    hasher.process().write("open sesame\n");
    hasher.process().closeWriteChannel();
    QVERIFY(hasher.process().waitForFinished(20000));
    const QByteArray hash = hasher.process().readAllStandardOutput().trimmed();
    QVERIFY(hash.startsWith("$y$"));
    // The users file holds "name:hash" lines, with a "#" line alongside them.
    QVERIFY(rig.writeFile(QStringLiteral("users"), "# who may look\nmanager:" + hash + "\n"));
    const int port = rig.port();
    QVERIFY(rig.writeSettings(rig.globals()
                              + "web_users=" + QFile::encodeName(rig.path("users")) + "\ntls_cert="
                              + QFile::encodeName(rig.path("cert.pem")) + "\ntls_key="
                              + QFile::encodeName(rig.path("key.pem")) + "\n"));
    rig.startService();
    // "with TLS" in the log shows the listener is up with the certificate before any case runs.
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("with TLS")), 20000);
    const QString https = QStringLiteral("https://127.0.0.1:%1/healthz").arg(port);
    const QString cert = rig.path("cert.pem");
    struct Case {
        const char *name;
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {"no credentials", {"--cacert", cert, "--resolve", QStringLiteral("localhost:%1:127.0.0.1").arg(port),
                            QStringLiteral("https://localhost:%1/healthz").arg(port)}, 401},
        {"wrong password", {"-k", "-u", "manager:open sesam", https}, 401},
        {"unknown user", {"-k", "-u", "boss:open sesame", https}, 401},
        {"right", {"-k", "-u", "manager:open sesame", https}, 200},
        {"right again, remembered", {"-k", "-u", "manager:open sesame", https}, 200},
        {"plain HTTP to the TLS port", {url(port, "/healthz")}, 0},
    };
    for (const Case &c : cases)
        QVERIFY2(ServiceRig::curl(c.arguments).status == c.status, c.name);
    QVERIFY(endService(rig));
}

// 200 clients that open a connection and send half a request hold no worker: a real client is
// still served, and 2,000 requests from 20 clients at once all succeed while the hosts keep
// their period. The slow ones are closed at request_timeout.
void TestServiceWeb::slowClientsAndManyRequests()
{
    ServiceRig rig;
    const int port = rig.port();
    // request_timeout=3 sets when the half-sent requests below are closed.
    QVERIFY(rig.writeSettings(rig.globals() + "request_timeout=3\n[host one]\nmode=simulate\nperiod=5\n"));
    rig.startService();
    // Waits for the first sample so sampling is already running when the load starts.
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("one")) >= 1, 20000);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 200; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(socket->waitForConnected(5000));
        // The request head lacks its closing blank line, so the server never receives a complete
        // request from these clients.
        socket->write("GET /metrics HTTP/1.1\r\nHost: x\r\n"); // never finished
        socket->flush();
        slow.push_back(std::move(socket));
    }
    // --max-time 5 turns a server held up by the 200 slow connections into a failure rather than a
    // hang.
    QCOMPARE(ServiceRig::curl({QStringLiteral("--max-time"), QStringLiteral("5"), url(port, "/healthz")}).status, 200);

    QFile list(rig.path(QStringLiteral("urls")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A curl config file with a url and an output per transfer: even i fetch /healthz, odd i
    // /metrics, 1000 of each, bodies discarded.
    for (int i = 0; i < 2000; ++i)
        list.write("url = \"" + url(port, i % 2 ? "/metrics" : "/healthz").toUtf8() + "\"\noutput = \"/dev/null\"\n");
    list.close();
    const int linesBefore = rig.dayLines(QStringLiteral("one"));
    QProcess many;
    // -w prints one status per transfer, --fail makes any status of 400 or more give a nonzero
    // exit, and at most 20 transfers run at once.
    many.start(QStringLiteral("curl"), {"-sS", "--parallel", "--parallel-max", "20", "--fail", "-w", "%{http_code}\n",
                                        "-K", list.fileName()});
    QVERIFY(many.waitForFinished(120000));
    const QList<QByteArray> codes = many.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(many.exitCode(), 0);
    QCOMPARE(codes.size(), 2000);
    QVERIFY(std::all_of(codes.cbegin(), codes.cend(), [](const QByteArray &c) { return c == "200"; }));
    // linesBefore was counted just before curl started, so a later line shows the host kept its
    // period under the load.
    QTRY_VERIFY_WITH_TIMEOUT(rig.dayLines(QStringLiteral("one")) > linesBefore, 10000); // sampling went on

    // request_timeout=3 closes the slow ones.
    for (auto &socket : slow)
        QTRY_VERIFY_WITH_TIMEOUT(socket->state() == QAbstractSocket::UnconnectedState || socket->waitForDisconnected(50), 15000);
    QVERIFY(endService(rig));
}

QTEST_GUILESS_MAIN(TestServiceWeb)
#include "tst_serviceweb.moc"
