// An archive its reader may only read, as a collector run by another account leaves it:
// data/archive.sqlite with mode 0444 in folders only their owner may write, no collector
// connected (so no -wal and -shm files). The explorer opens it read-only, shows it and writes
// nothing. Root ignores file modes, so the real check runs the explorer (explorer_reader) as
// a second account the test makes and removes.
#include "CiSkip.h"
#include "FileBytes.h"
#include "KnownArchive.h"
#include "SecondAccount.h"

#include "archive/SampleArchive.h"
#include "explorer/ExplorerChart.h"
#include "explorer/UsageExplorer.h"
#include "RecordingFileChooser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

constexpr QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions readAndEnter = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
    | QFileDevice::ExeOther;

} // namespace

class TestReadOnlyArchive : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/seatwatch prog XXXXXX")};
    QString m_archive;
    QByteArray m_bytes;

    QStringList dataFiles() const { return QDir(m_dir.filePath("data")).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile conf(m_dir.filePath("getLicData.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("host=alpha\n") > 0);
        conf.close();
        {
            ArchiveLocation location;
            SampleArchive archive;
            QString error;
            QVERIFY(parseArchiveSetting("sqlite", m_dir.path(), location, &error));
            QVERIFY2(archive.open(location, &error) && archive.storeBatch(knownSamples(), &error), qPrintable(error));
            m_archive = location.sqlitePath;
        }
        QCOMPARE(dataFiles(), QStringList{"archive.sqlite"}); // the last writer has folded its WAL in
        QVERIFY(QFile::setPermissions(m_archive, readOnly));
        QVERIFY(QFile::setPermissions(m_dir.filePath("data"), readAndEnter));
        QVERIFY(QFile::setPermissions(m_dir.path(), readAndEnter));
        m_bytes = fileBytes(m_archive);
    }

    void cleanupTestCase()
    {
        QFile::setPermissions(m_dir.path(), readAndEnter | QFileDevice::WriteOwner);
        QFile::setPermissions(m_dir.filePath("data"), readAndEnter | QFileDevice::WriteOwner);
    }

    void anotherAccountExploresIt()
    {
        SecondAccount account;
        if (!account.created())
            SKIP_OUTSIDE_CI(account.reason());
        QCOMPARE(dataFiles(), QStringList{"archive.sqlite"}); // no writer: no -wal, no -shm to share
        QByteArray said;
        QVERIFY2(!account.run("/usr/bin/test", {"-w", m_dir.filePath("data")}, &said), "the folder must not be writable");
        // A copy the account can reach wherever the build folder is.
        QTemporaryDir bin;
        const QString reader = bin.filePath("explorer_reader");
        QVERIFY(QFile::copy(QStringLiteral(EXPLORER_READER), reader));
        QVERIFY(QFile::setPermissions(reader, readAndEnter));
        QVERIFY(QFile::setPermissions(bin.path(), readAndEnter | QFileDevice::WriteOwner));

        const bool ran = account.run("/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", reader, m_dir.path(), "2026-03-03"},
                                     &said);
        QVERIFY2(ran, said.constData());
        QVERIFY2(said.contains("status: \nhosts: alpha,beta,All hosts\npoints: 4\n"), said.constData());
        QCOMPARE(fileBytes(m_archive), m_bytes);
    }

    // In this process (root): the archive is read and left unchanged.
    void explorerShowsItAndWritesNothing()
    {
        UsageExplorer w(m_dir.path(), m_chooser, [] { return today; });
        QSignalSpy shown(&w, &UsageExplorer::viewShown);
        QVERIFY(shown.wait(30000));
        QVERIFY2(w.statusText().isEmpty(), qPrintable(w.statusText()));
        QCOMPARE(w.chart()->points().size(), 4);
        QCOMPARE(w.findChild<QComboBox *>("cmHost")->count(), 3); // two hosts and "All hosts"
        QCOMPARE(fileBytes(m_archive), m_bytes);
        // Root may write the folder, so SQLite may make its shared-memory files; its write-ahead
        // log stays empty.
        QCOMPARE(QFileInfo(m_archive + "-wal").size(), 0);
    }
};

QTEST_MAIN(TestReadOnlyArchive)
#include "tst_readonlyarchive.moc"
