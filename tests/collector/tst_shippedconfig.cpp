// Files shipped for administrators pass their own tools: the systemd units pass
// systemd-analyze verify (paths pointing at a real program folder with the built collector)
// and the service is hardened (its sandbox settings, and systemd-analyze security rates its
// exposure 4.0 or lower); the example Prometheus alert rules pass promtool check rules.
#include "util/FileSystem.h"

#include <QTemporaryDir>

#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// Both the sandbox rows and the exposure rating read the service file straight from the source
// tree, with its installed paths.
const char serviceFile[] = SEATWATCH_SOURCE_DIR "/dist/systemd/seatwatch-collector.service";

// Key=value lines of a unit file; a key given twice keeps both values.
QMultiHash<QString, QString> unitSettings(const QString &fileName)
{
    // A file that cannot be opened yields no settings, so every sandbox row then fails with empty
    // values.
    QMultiHash<QString, QString> settings;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return settings;
    // Splitting on '\n' alone is enough because trimming removes a '\r'. Section headers and other
    // lines without '=' are dropped.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 also drops a line that starts with '='. An empty value, as in
        // "CapabilityBoundingSet=", is kept as an empty string.
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            settings.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return settings;
}

QString findAnalyze()
{
    return QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
}

} // namespace

class TestShippedConfig : public QObject {
    Q_OBJECT
private slots:
    void unitsVerify();
    void serviceIsSandboxed_data();
    void serviceIsSandboxed();
    void serviceExposure();
    void alertRulesCheck();
};

void TestShippedConfig::unitsVerify()
{
    const QString analyze = findAnalyze();
    // A missing tool fails the test rather than skipping it.
    if (analyze.isEmpty())
        QFAIL("systemd-analyze is needed to check the unit files (scripts/deps.sh installs systemd)");
    QTemporaryDir folder; // without a blank: the units name the folder unquoted, as installed
    // The units name the collector inside the program folder, so a copy of the built binary is put
    // there before verify runs.
    const QString collector = folder.filePath(seatwatch::collectorFileName());
    QVERIFY(QFile::copy(QStringLiteral(GETLICDATA_PATH), collector));
    QVERIFY(QFile::setPermissions(collector, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir units;
    QStringList names{"seatwatch-collector.service", "seatwatch-collector.timer"};
    QStringList paths;
    for (const QString &name : names) {
        QFile in(QStringLiteral(SEATWATCH_SOURCE_DIR "/dist/systemd/") + name);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray text = in.readAll();
        // A service without /opt/seatwatch would not be rewritten, and verify would then check the
        // installed path.
        QVERIFY(!name.endsWith(".service") || text.contains("/opt/seatwatch"));
        QFile out(units.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // text is const, and replace works in place, so a copy is changed.
        out.write(QByteArray(text).replace("/opt/seatwatch", QFile::encodeName(folder.path())));
        paths << out.fileName();
    }
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    // Both units are passed together, so the timer is verified next to the service it starts.
    verify.start(analyze, QStringList{"verify"} + paths);
    QVERIFY(verify.waitForFinished(60000));
    const QByteArray said = verify.readAll();
    QVERIFY2(verify.exitCode() == 0 && said.trimmed().isEmpty(), said.constData()); // warnings count too
}

// What a collector that runs a command, reads its output and writes its own folders needs,
// and no more.
void TestShippedConfig::serviceIsSandboxed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each value must equal, exactly, one whole trimmed value given after the key's '='.
    QTest::newRow("files it makes are not world-readable") << "UMask" << "0007";
    // No home, and homes hidden: the archive's password file is named for libpq.
    QTest::newRow("a pgpass file outside any home") << "Environment" << "PGPASSFILE=/etc/seatwatch/pgpass";
    QTest::newRow("the system is read-only") << "ProtectSystem" << "strict";
    // In systemd, a leading '-' lets the unit start even when that path does not exist.
    QTest::newRow("writable: data, metrics and archive folders") << "ReadWritePaths" << "/opt/seatwatch/data -/var/lib/prometheus/node-exporter -/var/lib/seatwatch";
    QTest::newRow("no home folders") << "ProtectHome" << "yes";
    QTest::newRow("no devices") << "PrivateDevices" << "yes";
    QTest::newRow("no capabilities") << "CapabilityBoundingSet" << "";
    QTest::newRow("no new privileges") << "NoNewPrivileges" << "yes";
    QTest::newRow("network and local sockets only") << "RestrictAddressFamilies" << "AF_UNIX AF_INET AF_INET6";
    QTest::newRow("system calls of a service") << "SystemCallFilter" << "@system-service";
    // This second SystemCallFilter row passes only because unitSettings keeps both lines for the
    // key.
    QTest::newRow("none needing privileges") << "SystemCallFilter" << "~@privileged @resources";
}

void TestShippedConfig::serviceIsSandboxed()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QMultiHash<QString, QString> settings = unitSettings(QString::fromUtf8(serviceFile));
    QVERIFY2(settings.values(key).contains(value),
             qPrintable(QStringLiteral("%1= is \"%2\"").arg(key, settings.values(key).join(QStringLiteral("\", \"")))));
}

void TestShippedConfig::serviceExposure()
{
    const QString analyze = findAnalyze();
    if (analyze.isEmpty())
        QFAIL("systemd-analyze is needed to rate the unit (scripts/deps.sh installs systemd)");
    QProcess security;
    security.setProcessChannelMode(QProcess::MergedChannels);
    // --offline=true rates the file itself, without loading it into the running service manager.
    security.start(analyze, {"security", "--offline=true", "--no-pager", QString::fromUtf8(serviceFile)});
    QVERIFY(security.waitForFinished(60000));
    const QString said = QString::fromUtf8(security.readAll());
    // Only one digit after the point is captured, and that value must be 4.0 or lower.
    const QRegularExpressionMatch level =
        QRegularExpression(QStringLiteral("Overall exposure level for seatwatch-collector.service: (\\d+\\.\\d)")).match(said);
    QVERIFY2(level.hasMatch(), qPrintable(said));
    QVERIFY2(level.captured(1).toDouble() <= 4.0, qPrintable(said));
}

void TestShippedConfig::alertRulesCheck()
{
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (promtool.isEmpty())
        QFAIL("promtool is needed to check the rules (scripts/deps.sh installs Debian's prometheus)");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(promtool, {"check", "rules", QStringLiteral(SEATWATCH_SOURCE_DIR "/dist/prometheus/seatwatch-rules.yml")});
    QVERIFY(check.waitForFinished(60000));
    const QByteArray said = check.readAll();
    // The exact count of four makes a rule that was dropped from the file fail the check, even
    // when promtool succeeds.
    QVERIFY2(check.exitCode() == 0 && said.contains("SUCCESS: 4 rules found"), said.constData());
}

QTEST_GUILESS_MAIN(TestShippedConfig)
#include "tst_shippedconfig.moc"
