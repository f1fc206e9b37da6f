// Files shipped for administrators pass their own tools: the systemd units pass
// systemd-analyze verify (paths pointing at a real program folder with the built collector),
// the example Prometheus alert rules pass promtool check rules.
#include "util/FileSystem.h"

#include <QTemporaryDir>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Two independent slots, each running an outside checker on a file from the source tree. A checker
// that is missing from PATH fails the slot with QFAIL instead of skipping it, so a machine without
// the tool cannot pass unnoticed.
class TestShippedConfig : public QObject {
    Q_OBJECT
private slots:
    void unitsVerify();
    void alertRulesCheck();
};

void TestShippedConfig::unitsVerify()
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        QFAIL("systemd-analyze is needed to check the unit files (scripts/deps.sh installs systemd)");
    QTemporaryDir folder; // without a blank: the units name the folder unquoted, as installed
    // The collector is copied into the folder under the name the units expect and made executable
    // by its owner, so any program path in the units that points into this folder names a real
    // executable.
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
        // Only the service file must contain the install prefix. Without it the replacement below
        // would change nothing, and verify would check the install paths rather than this folder.
        QVERIFY(!name.endsWith(".service") || text.contains("/opt/seatwatch"));
        QFile out(units.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Every occurrence of the install prefix becomes the temporary folder's path, encoded as a
        // local file name. The rest of the text is written unchanged.
        out.write(QByteArray(text).replace("/opt/seatwatch", QFile::encodeName(folder.path())));
        paths << out.fileName();
    }
    QProcess verify;
    // Merging stderr into stdout puts everything verify printed into one buffer, which also serves
    // as the failure message.
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(analyze, QStringList{"verify"} + paths);
    QVERIFY(verify.waitForFinished(60000));
    const QByteArray said = verify.readAll();
    QVERIFY2(verify.exitCode() == 0 && said.trimmed().isEmpty(), said.constData()); // warnings count too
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
    // The success line pins the rule count, so adding or removing an alert in the shipped rules
    // file means changing the number here.
    QVERIFY2(check.exitCode() == 0 && said.contains("SUCCESS: 2 rules found"), said.constData());
}

QTEST_GUILESS_MAIN(TestShippedConfig)
#include "tst_shippedconfig.moc"
