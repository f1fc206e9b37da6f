// seatwatchd under systemd: the shipped unit (notify type with a watchdog, its folders, its
// sandbox rated by systemd-analyze) and the service's own sd_notify messages (ready, alive for
// the watchdog, stopping), read from a notify socket the test makes.
#include "ServiceRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Checks the unit file's text, its systemd-analyze rating, and the notify messages the service
// sends when NOTIFY_SOCKET is set.
class TestServiceUnit : public QObject {
    Q_OBJECT
private slots:
    void unitSettings_data();
    void unitSettings();
    void exposure();
    void notifications();
};

namespace {

// Concatenated at compile time, so the unit is read from the source tree rather than from an
// installed copy.
const char unitFile[] = SEATWATCH_SOURCE_DIR "/dist/systemd/seatwatchd.service";

// A datagram socket at path, as systemd's notify socket is; -1 when it cannot be made.
int notifySocket(const QByteArray &path)
{
    // Non-blocking so received() returns once the queue is empty; close-on-exec so the service
    // started later does not inherit this descriptor.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is zeroed by the {} above, so a shorter path stays terminated; a path that would
    // fill it exactly is refused.
    if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Drains every datagram queued so far and adds a newline after each, so "READY=1\nSTATUS=..." and
// a later "WATCHDOG=1" read as separate lines; the result is empty when nothing waits.
QByteArray received(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        all += QByteArray(buffer, int(n)) + '\n';
    return all;
}

} // namespace

void TestServiceUnit::unitSettings_data()
{
    QTest::addColumn<QString>("line");
    for (const char *line : {"Type=notify", "WatchdogSec=60", "ExecStart=/usr/sbin/seatwatchd --config /etc/seatwatch/seatwatchd.conf",
                             "ExecReload=/bin/kill -HUP $MAINPID", "User=seatwatch", "StateDirectory=seatwatch",
                             "ConfigurationDirectory=seatwatch", "Environment=PGPASSFILE=/etc/seatwatch/pgpass",
                             "NoNewPrivileges=yes", "ProtectSystem=strict", "CapabilityBoundingSet="})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void TestServiceUnit::unitSettings()
{
    QFile unit(QString::fromUtf8(unitFile));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    QFETCH(QString, line);
    // The whole line must match exactly, so trailing spaces, a carriage return or another value
    // for the same key fail the row.
    QVERIFY(QString::fromUtf8(unit.readAll()).split(QLatin1Char('\n')).contains(line));
}

void TestServiceUnit::exposure()
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // Fails rather than skips, so no machine passes with the rating unchecked.
    if (analyze.isEmpty())
        QFAIL("systemd-analyze is needed to rate the unit (scripts/deps.sh installs systemd)");
    QProcess security;
    security.setProcessChannelMode(QProcess::MergedChannels);
    security.start(analyze, {"security", "--offline=true", "--no-pager", QString::fromUtf8(unitFile)});
    QVERIFY(security.waitForFinished(60000));
    const QString said = QString::fromUtf8(security.readAll());
    const QRegularExpressionMatch level =
        QRegularExpression(QStringLiteral("Overall exposure level for seatwatchd.service: (\\d+\\.\\d)")).match(said);
    QVERIFY2(level.hasMatch(), qPrintable(said));
    // One decimal is captured, so "1.8" passes and "2.1" fails; on failure the whole output is
    // printed.
    QVERIFY2(level.captured(1).toDouble() <= 2.0, qPrintable(said));
}

void TestServiceUnit::notifications()
{
    ServiceRig rig;
    const QByteArray socketPath = QFile::encodeName(rig.path(QStringLiteral("notify")));
    const int fd = notifySocket(socketPath);
    QVERIFY(fd >= 0);
    QVERIFY(rig.writeSettings(rig.globals() + "[host one]\nmode=simulate\nperiod=5\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NOTIFY_SOCKET"), QString::fromLocal8Bit(socketPath));
    env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("400000")); // alive every 0.2 s
    rig.start({QStringLiteral("--config"), rig.settingsFile()}, env);
    QByteArray said;
    // Each retry appends what has arrived since the last one, so said holds every message in the
    // order sent.
    QTRY_VERIFY_WITH_TIMEOUT((said += received(fd)).contains("WATCHDOG=1\n"), 20000);
    // READY must be the very first message; the port that follows it varies and is left unchecked.
    QVERIFY2(said.startsWith("READY=1\nSTATUS=sampling 1 host(s), listening on 127.0.0.1 port "), said.constData());
    rig.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT((said += received(fd)).contains("RELOADING=1\n"), 20000);
    rig.signal(SIGTERM);
    QVERIFY(rig.process().waitForFinished(10000));
    // Datagrams stay queued after the sender exits, so STOPPING=1 can still be read once the
    // process is gone.
    said += received(fd);
    QVERIFY2(said.contains("STOPPING=1\n"), said.constData());
    ::close(fd);
}

QTEST_GUILESS_MAIN(TestServiceUnit)
#include "tst_serviceunit.moc"
