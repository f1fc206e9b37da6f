// An archive its reader may only read, as a collector run by another account leaves it:
// data/archive.sqlite (and the WAL files the collector keeps) with mode 0444 in folders only
// their owner may write, no collector connected. The explorer opens it read-only, shows it and
// writes nothing. Root ignores file modes, so the real check runs the explorer (explorer_reader) as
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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

constexpr QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions readAndEnter = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
    | QFileDevice::ExeOther;

} // namespace

// One program folder as the last collector left it.
struct ReadOnlyFolder {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/seatwatch prog XXXXXX")};
    QString archive;
    QStringList files;             // what data/ holds
    QHash<QString, QByteArray> bytes; // of each of them

    QStringList dataFiles() const { return QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden); }
    QHash<QString, QByteArray> dataBytes() const
    {
        QHash<QString, QByteArray> all;
        for (const QString &name : dataFiles())
            all.insert(name, fileBytes(dir.filePath("data/" + name)));
        return all;
    }
};

class TestReadOnlyArchive : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    // The collector keeps SQLite's WAL when it closes (its next run is cheaper): the archive's
    // latest rows are in archive.sqlite-wal, read through the -shm file neither may write. An
    // archive whose WAL was folded in (after a migration, from an older Seatwatch) is the file alone.
    ReadOnlyFolder m_walLeft, m_walFolded;

    ReadOnlyFolder &folder(const QString &name) { return name == "WAL left" ? m_walLeft : m_walFolded; }

    static void makeFolder(ReadOnlyFolder &f, bool foldWal)
    {
        QVERIFY(f.dir.isValid());
        QFile conf(f.dir.filePath("getLicData.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("host=alpha\n") > 0);
        conf.close();
        {
            ArchiveLocation location;
            SampleArchive archive;
            QString error;
            QVERIFY(parseArchiveSetting("sqlite", f.dir.path(), location, &error));
            QVERIFY2(archive.open(location, &error) && archive.storeBatch(knownSamples(), &error), qPrintable(error));
            if (foldWal)
                QVERIFY(QSqlQuery(archive.database()).exec("PRAGMA wal_checkpoint(TRUNCATE)"));
            f.archive = location.sqlitePath;
        }
        if (foldWal) {
            QVERIFY(QFile::remove(f.archive + "-wal"));
            QVERIFY(QFile::remove(f.archive + "-shm"));
        }
        QVERIFY(QFileInfo(f.archive + "-wal").size() > 0 || foldWal); // the rows wait in the WAL
        f.files = f.dataFiles();
        for (const QString &name : std::as_const(f.files))
            QVERIFY(QFile::setPermissions(f.dir.filePath("data/" + name), readOnly));
        QVERIFY(QFile::setPermissions(f.dir.filePath("data"), readAndEnter));
        QVERIFY(QFile::setPermissions(f.dir.path(), readAndEnter));
        f.bytes = f.dataBytes();
    }

private slots:
    void initTestCase()
    {
        makeFolder(m_walLeft, false);
        makeFolder(m_walFolded, true);
        QCOMPARE(m_walLeft.files, (QStringList{"archive.sqlite", "archive.sqlite-shm", "archive.sqlite-wal"}));
        QCOMPARE(m_walFolded.files, QStringList{"archive.sqlite"});
    }

    void cleanupTestCase()
    {
        for (ReadOnlyFolder *f : {&m_walLeft, &m_walFolded}) {
            QFile::setPermissions(f->dir.path(), readAndEnter | QFileDevice::WriteOwner);
            QFile::setPermissions(f->dir.filePath("data"), readAndEnter | QFileDevice::WriteOwner);
        }
    }

    void anotherAccountExploresIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("WAL left") << "WAL left";
        QTest::newRow("WAL folded in") << "WAL folded in";
    }
    void anotherAccountExploresIt()
    {
        QFETCH(QString, name);
        ReadOnlyFolder &f = folder(name);
        SecondAccount account;
        if (!account.created())
            SKIP_OUTSIDE_CI(account.reason());
        QCOMPARE(f.dataFiles(), f.files);
        QByteArray said;
        QVERIFY2(!account.run("/usr/bin/test", {"-w", f.dir.filePath("data")}, &said), "the folder must not be writable");
        // A copy the account can reach wherever the build folder is.
        QTemporaryDir bin;
        const QString reader = bin.filePath("explorer_reader");
        QVERIFY(QFile::copy(QStringLiteral(EXPLORER_READER), reader));
        QVERIFY(QFile::setPermissions(reader, readAndEnter));
        QVERIFY(QFile::setPermissions(bin.path(), readAndEnter | QFileDevice::WriteOwner));

        const bool ran = account.run("/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", reader, f.dir.path(), "2026-03-03"},
                                     &said);
        QVERIFY2(ran, said.constData());
        QVERIFY2(said.contains("status: \nhosts: alpha,beta,All hosts\npoints: 4\n"), said.constData());
        QCOMPARE(f.dataBytes(), f.bytes);
    }

    // In this process (root): the archive is read and left unchanged.
    void explorerShowsItAndWritesNothing_data() { anotherAccountExploresIt_data(); }
    void explorerShowsItAndWritesNothing()
    {
        QFETCH(QString, name);
        ReadOnlyFolder &f = folder(name);
        UsageExplorer w(f.dir.path(), m_chooser, [] { return today; });
        QSignalSpy shown(&w, &UsageExplorer::viewShown);
        QVERIFY(shown.wait(30000));
        QVERIFY2(w.statusText().isEmpty(), qPrintable(w.statusText()));
        QCOMPARE(w.chart()->points().size(), 4);
        QCOMPARE(w.findChild<QComboBox *>("cmHost")->count(), 3); // two hosts and "All hosts"
        QCOMPARE(fileBytes(f.archive), f.bytes.value("archive.sqlite"));
        // Root may write the folder, so SQLite may make its shared-memory files; its write-ahead
        // log stays as the writer left it.
        QCOMPARE(fileBytes(f.archive + "-wal"), f.bytes.value("archive.sqlite-wal"));
    }
};

QTEST_MAIN(TestReadOnlyArchive)
#include "tst_readonlyarchive.moc"
