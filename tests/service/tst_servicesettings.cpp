// seatwatchd.conf as parseServiceSettings reads it (good files and every way a file is refused,
// naming the line), the hosts' folder names, the command line and the password hashes.
#include "service/HostFolderName.h"
#include "service/PasswordHash.h"
#include "service/ServiceOptions.h"
#include "service/ServiceSettings.h"

#include <QTest>

using namespace seatwatch;

// Qt Test pairs each slot ending in _data with the slot of the same name, which runs once per row;
// every test calls the parsing, naming and hashing functions directly, with no service process.
class TestServiceSettings : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void hostKeys();
    void refused_data();
    void refused();
    void folderNames_data();
    void folderNames();
    void arguments_data();
    void arguments();
    void passwords();
};

void TestServiceSettings::accepted_data()
{
    // Each row gives a whole settings text and what parseServiceSettings must make of it: the
    // listen address, port and loopback flag, the SQLite path and the host names in file order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("loopback");
    QTest::addColumn<QString>("archivePath"); // SQLite file; empty: not SQLite
    QTest::addColumn<QStringList>("hosts");

    // Every accepted row carries data=, which is required: the refused row "no data=" fails on its
    // absence.
    const QString data = QStringLiteral("data=/var/lib/sw\n");
    QTest::newRow("data only: idle, the defaults")
        << data << "127.0.0.1" << 9731 << true << "/var/lib/sw/archive.sqlite" << QStringList();
    // Comment lines starting with #, blank lines and CR LF endings are skipped, blanks around =
    // are dropped, and the bracketed IPv6 address comes back as "::1" without its brackets.
    QTest::newRow("IPv6 loopback, sqlite below data, comments and CR LF")
        << "# site\r\nlisten = [::1]:8080\r\n" + data + "archive=sqlite\r\n\r\n[host a]\r\n# note\r\nperiod=5\r\n"
        << "::1" << 8080 << true << "/var/lib/sw/archive.sqlite" << QStringList{"a"};
    // A relative path after "sqlite:" is joined to data=: "sub/arch.db" becomes
    // "/var/lib/sw/sub/arch.db".
    QTest::newRow("relative sqlite: path below data=")
        << data + "archive=sqlite:sub/arch.db\n" << "127.0.0.1" << 9731 << true << "/var/lib/sw/sub/arch.db"
        << QStringList();
    QTest::newRow("another loopback address, archive off")
        << "listen=127.0.0.53:1\n" + data + "archive=off\n" << "127.0.0.53" << 1 << true << "" << QStringList();
    // A non-loopback address is accepted once web_users=, tls_cert= and tls_key= are all given,
    // and listenLoopback is then false.
    QTest::newRow("wide address with users and TLS")
        << "listen=0.0.0.0:443\nweb_users=/etc/sw/users\ntls_cert=/etc/sw/c.pem\ntls_key=/etc/sw/k.pem\n" + data
        << "0.0.0.0" << 443 << false << "/var/lib/sw/archive.sqlite" << QStringList();
    // Names are kept as written: blanks, inner brackets (the name ends at the last ]), "../.." and
    // UTF-8. 255 bytes is the longest allowed; 256 is refused.
    QTest::newRow("names: blanks, brackets, slashes, UTF-8, 255 bytes")
        << data + "[host lic server 1]\n[host [x]]\n[host ../..]\n[host J\u00fcrgen]\n[host " + QString(255, 'n') + "]\n"
        << "127.0.0.1" << 9731 << true << "/var/lib/sw/archive.sqlite"
        << QStringList{"lic server 1", "[x]", "../..", QString::fromUtf8("J\u00fcrgen"), QString(255, 'n')};
}

void TestServiceSettings::accepted()
{
    QFETCH(QString, text);
    ServiceSettings s;
    QString error;
    QVERIFY2(parseServiceSettings(text, QStringLiteral("sw.conf"), s, &error), qPrintable(error));
    QTEST(s.listenAddress, "address");
    QTEST(int(s.listenPort), "port");
    QTEST(s.listenLoopback, "loopback");
    QFETCH(QString, archivePath);
    // An empty archivePath means the kind must not be Sqlite, so the path is compared only when a
    // row expects one.
    QCOMPARE(s.archiveLocation.kind == ArchiveLocation::Kind::Sqlite, !archivePath.isEmpty());
    if (!archivePath.isEmpty())
        QCOMPARE(s.archiveLocation.sqlitePath, archivePath);
    QStringList names;
    for (const HostSettings &h : s.hosts)
        names << h.name;
    QTEST(names, "hosts");
}

// Checks the global limits, every per-host key, and that a second section falls back to the
// defaults.
void TestServiceSettings::hostKeys()
{
    ServiceSettings s;
    QString error;
    QVERIFY2(parseServiceSettings(QStringLiteral("data=/d\nmax_parallel=3\nmax_connections=9\n"
                                                 "max_connections_per_address=2\nrequest_timeout=4\n"
                                                 "[host one]\ncommand=/opt/lic/clearlicense\nproduct=ClearCase\n"
                                                 "timeout=7\nperiod=86400\nalert_at=90%\nalert_command=/bin/mail -s {host}\n"
                                                 "expiry_warn_days=0\n[host two]\nmode=simulate\n"),
                                  QStringLiteral("sw.conf"), s, &error),
             qPrintable(error));
    QCOMPARE(s.maxParallel, 3);
    QCOMPARE(s.maxConnections, 9);
    QCOMPARE(s.maxConnectionsPerAddress, 2);
    QCOMPARE(s.requestTimeoutSeconds, 4);
    QCOMPARE(s.hosts.size(), 2);
    const HostSettings &one = s.hosts[0];
    // The arguments come from the section name and product=; without product= only the -lic_host
    // pair remains, as host two shows.
    QCOMPARE(one.sampling.commandArguments(), (QStringList{"-lic_host", "one", "-product", "ClearCase"}));
    QCOMPARE(one.sampling.command, QStringLiteral("/opt/lic/clearlicense"));
    QCOMPARE(one.sampling.timeoutSeconds, 7);
    // 86400 is the top of the allowed period range of 5..86400.
    QCOMPARE(one.periodSeconds, 86400);
    QVERIFY(one.sampling.alertAt.isSet());
    // alert_command is split at blanks into a program and its arguments, and the {host}
    // placeholder is kept as written.
    QCOMPARE(one.sampling.alertCommand, (QStringList{"/bin/mail", "-s", "{host}"}));
    // 0 is accepted here because alert_at= gives alert_command something to fire on; the refused
    // row "alert_command that never runs" has no alert_at=.
    QCOMPARE(one.sampling.expiryWarnDays, 0);
    QVERIFY(!one.sampling.simulate);
    // Each section starts from the defaults, whatever the one before it set.
    const HostSettings &two = s.hosts[1];
    QVERIFY(two.sampling.simulate);
    // Period and timeout both default to 60 seconds.
    QCOMPARE(two.periodSeconds, 60);
    QCOMPARE(two.sampling.timeoutSeconds, 60);
    QVERIFY(!two.sampling.alertAt.isSet());
    QCOMPARE(two.sampling.commandArguments(), (QStringList{"-lic_host", "two"}));
}

// reason is matched as a substring, so short rows fix only the line number and the key. Lines
// count from 1 and include blank and comment lines.
void TestServiceSettings::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // what the message must hold

    const QString data = QStringLiteral("data=/d\n");
    QTest::newRow("no data=") << "listen=127.0.0.1:1\n" << "sw.conf: data= is missing";
    QTest::newRow("relative data=") << "data=var/lib\n" << "sw.conf line 1: data \"var/lib\" is not an absolute folder";
    QTest::newRow("unknown global key") << data + "colour=red\n" << "sw.conf line 2: unknown key \"colour\"";
    QTest::newRow("no =") << data + "\n\nlisten\n" << "sw.conf line 4: expected key=value";
    QTest::newRow("getLicData-only key in a host")
        << data + "[host a]\nmetrics_file=/x\n" << "sw.conf line 3: unknown key \"metrics_file\" in a host section";
    // Before the first [host] section a host key is just an unknown global key.
    QTest::newRow("host key before any host") << data + "period=5\n" << "sw.conf line 2: unknown key \"period\"";
    QTest::newRow("period below 5") << data + "[host a]\nperiod=4\n" << "sw.conf line 3: period \"4\" is not a number in 5..86400";
    QTest::newRow("period above a day") << data + "[host a]\nperiod=86401\n" << "line 3: period \"86401\"";
    QTest::newRow("period not a number") << data + "[host a]\nperiod=1m\n" << "line 3: period \"1m\"";
    QTest::newRow("max_parallel 0") << data + "max_parallel=0\n" << "line 2: max_parallel \"0\" is not a number in 1..256";
    QTest::newRow("max_parallel 257") << data + "max_parallel=257\n" << "line 2: max_parallel \"257\"";
    QTest::newRow("bad mode") << data + "[host a]\nmode=fake\n" << "line 3: mode \"fake\" is neither live nor simulate";
    QTest::newRow("bad timeout") << data + "[host a]\ntimeout=0\n" << "line 3: timeout \"0\"";
    QTest::newRow("bad alert_at") << data + "[host a]\nalert_at=lots\n" << "line 3: ";
    QTest::newRow("alert_command that never runs")
        << data + "[host a]\nexpiry_warn_days=0\nalert_command=/bin/true\n" << "sw.conf line 2: host \"a\": alert_command needs";
    // A duplicate is reported at its second appearance, along with the line of the first.
    QTest::newRow("host named twice") << data + "[host a]\n[host b]\n[host a]\n"
                                      << "sw.conf line 4: host \"a\" is named twice (first in line 2)";
    // Names are measured in bytes: "[host ]" gives a name of 0 bytes, outside 1..255.
    QTest::newRow("empty name") << data + "[host ]\n" << "line 2: host name of 0 bytes, not 1..255";
    QTest::newRow("name of 256 bytes") << data + "[host " + QString(256, 'n') + "]\n" << "line 2: host name of 256 bytes";
    QTest::newRow("control character in a name") << data + "[host a\tb]\n" << "line 2: host name holds a control character";
    // A section must be exactly "[host NAME]": nothing after the last ], a blank after "host", and
    // no other section kinds (this row and the next two).
    QTest::newRow("text after the last ]") << data + "[host a] x\n" << "line 2: expected a section \"[host NAME]\"";
    QTest::newRow("another section") << data + "[site]\n" << "line 2: expected a section";
    QTest::newRow("no blank after host") << data + "[hostA]\n" << "line 2: expected a section";
    QTest::newRow("listen without port") << data + "listen=127.0.0.1\n" << "line 2: listen \"127.0.0.1\" is not ADDRESS:PORT";
    QTest::newRow("listen port 0") << data + "listen=127.0.0.1:0\n" << "line 2: listen";
    // Only literal addresses pass: IPv6 without brackets and a host name such as localhost are
    // both refused.
    QTest::newRow("IPv6 without brackets") << data + "listen=::1:9731\n" << "line 2: listen";
    QTest::newRow("a name, not an address") << data + "listen=localhost:9731\n" << "line 2: listen";
    // The archive error names the file but no line.
    QTest::newRow("bad archive") << data + "archive=mysql://x\n" << "sw.conf: archive";
    QTest::newRow("wide address alone")
        << "listen=0.0.0.0:9731\n" + data << "listen=0.0.0.0 is not a loopback address, which needs web_users=, tls_cert=, tls_key=";
    // The message lists only the keys still missing for a wide address: here web_users= is given,
    // so only tls_cert= and tls_key= are named.
    QTest::newRow("wide IPv6 address without TLS")
        << "listen=[2001:db8::1]:9731\nweb_users=/u\n" + data << "needs tls_cert=, tls_key=";
    QTest::newRow("wide address without users") << "listen=10.1.2.3:9731\ntls_cert=/c\ntls_key=/k\n" + data
                                                << "needs web_users=";
    QTest::newRow("relative web_users") << data + "web_users=users\n" << "line 2: web_users \"users\" is not an absolute file name";
}

// Besides failing with a matching message, a refused parse must leave the output untouched, so
// nothing from a half-read file leaks into the caller's settings.
void TestServiceSettings::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    ServiceSettings s;
    // A value no default or row would produce, so a changed field shows up.
    s.maxParallel = 77;
    QString error;
    QVERIFY(!parseServiceSettings(text, QStringLiteral("sw.conf"), s, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(s.maxParallel, 77); // left untouched
}

// Host names become folder names by percent-encoding bytes: a name that is exactly "." or ".." is
// fully encoded, so it never means the current or parent folder, while "..." stays as it is.
void TestServiceSettings::folderNames_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain") << "lic-01.example_com" << "lic-01.example_com";
    QTest::newRow("dot") << "." << "%2E";
    QTest::newRow("dot dot") << ".." << "%2E%2E";
    QTest::newRow("three dots stay") << "..." << "...";
    QTest::newRow("climbing") << "../etc" << "..%2Fetc";
    // Blank, percent and colon are encoded too; letters, digits, '-', '.' and '_' pass unchanged,
    // as the plain row shows.
    QTest::newRow("blank, percent, colon") << "a b%c:d" << "a%20b%25c%3Ad";
    QTest::newRow("backslash and brackets") << "x\\[y]" << "x%5C%5By%5D";
    // ü is encoded byte by byte in UTF-8, as %C3%BC.
    QTest::newRow("UTF-8 bytes") << QString::fromUtf8("J\u00fcrgen") << "J%C3%BCrgen";
}

void TestServiceSettings::folderNames()
{
    QFETCH(QString, host);
    QTEST(hostFolderName(host), "folder");
}

// The action is stored as an int so the enum can travel in a test column; file is empty for
// actions that take no file.
void TestServiceSettings::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");

    using A = ServiceOptions::Action;
    QTest::newRow("run") << QStringList{"--config", "/etc/sw.conf"} << true << int(A::Run) << "/etc/sw.conf";
    // The "--option=value" form keeps a file name with a blank in it whole.
    QTest::newRow("check") << QStringList{"--check-config=a b.conf"} << true << int(A::Check) << "a b.conf";
    QTest::newRow("hash") << QStringList{"--hash-password"} << true << int(A::HashPassword) << "";
    QTest::newRow("help") << QStringList{"-h"} << true << int(A::Help) << "";
    QTest::newRow("version") << QStringList{"--version"} << true << int(A::Version) << "";
    // Exactly one action is required, --config needs a non-empty file, and a stray word after an
    // action is refused.
    QTest::newRow("nothing") << QStringList() << false << 0 << "";
    QTest::newRow("two actions") << QStringList{"--config", "a", "--check-config", "a"} << false << 0 << "";
    QTest::newRow("no file") << QStringList{"--config"} << false << 0 << "";
    QTest::newRow("empty file") << QStringList{"--config="} << false << 0 << "";
    QTest::newRow("unknown option") << QStringList{"--daemon"} << false << 0 << "";
    QTest::newRow("stray word") << QStringList{"--version", "now"} << false << 0 << "";
}

void TestServiceSettings::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    ServiceOptions options;
    QString error;
    QCOMPARE(parseServiceArguments(arguments, options, &error), ok);
    // error is filled exactly when parsing fails.
    QCOMPARE(error.isEmpty(), ok);
    if (ok) {
        QTEST(int(options.action), "action");
        QTEST(options.settingsFile, "file");
    }
}

// Hashing uses a fresh salt each time, so two hashes of one password differ yet both check; only
// the accepted hash kinds ever match.
void TestServiceSettings::passwords()
{
    QByteArray hash;
    QString error;
    QVERIFY2(hashPassword("s3cret pass", hash, &error), qPrintable(error));
    // New hashes carry the "$y$" prefix.
    QVERIFY(hash.startsWith("$y$"));
    QByteArray again;
    QVERIFY(hashPassword("s3cret pass", again, &error));
    QVERIFY(again != hash); // a fresh salt each time
    QVERIFY(checkPassword("s3cret pass", hash));
    QVERIFY(checkPassword("s3cret pass", again));
    QVERIFY(!checkPassword("s3cret pas", hash));
    QVERIFY(!checkPassword("", hash));
    // sha512-crypt is taken too; weaker kinds never, even when the password matches.
    const QByteArray sha512 = "$6$saltsalt$mXmsbOzRhx9FdAbQCUHYMV8i33aUx8FUsjR813r/Te3OUwcAdbwkebLKfLOfUCihpvpN7Ji1TH3bltSG02PNE1";
    QVERIFY(checkPassword("abc", sha512));
    QVERIFY(!checkPassword("abd", sha512));
    QVERIFY(!checkPassword("abc", "abFZSxKKdq5s6"));                   // DES
    QVERIFY(!checkPassword("abc", "$1$salt$Ix0K7gMcCieLMZGthf6yT1")); // MD5
    // "*" holds no hash and matches no password.
    QVERIFY(!checkPassword("abc", "*"));
}

QTEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
