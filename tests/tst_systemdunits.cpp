// The shipped systemd units pass systemd-analyze verify, with the paths pointing at a real
// program folder holding the built collector.
#include "util/FileSystem.h"

#include <QTemporaryDir>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// A single slot that runs systemd-analyze verify on the shipped units. A missing tool fails the
// slot instead of skipping it.
class TestSystemdUnits : public QObject {
    Q_OBJECT
private slots:
    void unitsVerify();
};

void TestSystemdUnits::unitsVerify()
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        QFAIL("systemd-analyze is needed to check the unit files (scripts/deps.sh installs systemd)");
    QTemporaryDir folder; // without a blank: the units name the folder unquoted, as installed
    // The built collector is copied in under the expected name and made executable by its owner,
    // so program paths that point into the folder resolve to a real file.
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
        // The service must mention the install prefix; otherwise the replacement below would leave
        // the install paths in place.
        QVERIFY(!name.endsWith(".service") || text.contains("/opt/seatwatch"));
        QFile out(units.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Each occurrence of the prefix becomes the temporary folder's encoded path, and the rest
        // of the text stays as it is.
        out.write(QByteArray(text).replace("/opt/seatwatch", QFile::encodeName(folder.path())));
        paths << out.fileName();
    }
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    // Both rewritten units are handed to a single verify call. Merged channels collect all of its
    // output for the final check.
    verify.start(analyze, QStringList{"verify"} + paths);
    QVERIFY(verify.waitForFinished(60000));
    const QByteArray said = verify.readAll();
    QVERIFY2(verify.exitCode() == 0 && said.trimmed().isEmpty(), said.constData()); // warnings count too
}

QTEST_GUILESS_MAIN(TestSystemdUnits)
#include "tst_systemdunits.moc"
