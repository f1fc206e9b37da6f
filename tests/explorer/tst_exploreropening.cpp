// What the explorer opens on: getLicData.conf's archive= read afresh at every opening of the
// window (a corrected setting works without restarting), and the host of the program folder's
// latest sample: the last line of the newest day file, or else the archive's most recently
// sampled host.
#include "KnownArchive.h"
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

void writeConf(const QTemporaryDir &folder, const QByteArray &archive)
{
    writeFile(ProgramFolder(folder.path()).settingsFile(), "host=alpha\narchive=" + archive + "\n");
}

// The known archive (alpha sampled last on 03-03, beta on 03-02) as archive=setting names it.
void storeKnown(const QTemporaryDir &folder, const QString &setting)
{
    QString error;
    if (!storeKnownArchive(folder.path(), setting, &error))
        qFatal("%s", qPrintable(error));
}

// One more sample in the archive that setting names.
void storeSample(const QTemporaryDir &folder, const QString &setting, const ArchiveSample &sample)
{
    ArchiveLocation location;
    SampleArchive archive;
    QString error;
    if (!parseArchiveSetting(setting, folder.path(), location, &error) || !archive.open(location, &error)
        || !archive.store(sample, &error))
        qFatal("%s", qPrintable(error));
}

// A day file whose lines name hosts in that order, written at modified.
void writeDayFile(const QTemporaryDir &folder, const QDate &day, const QStringList &hosts, const QDateTime &modified)
{
    QByteArray bytes;
    for (const QString &host : hosts)
        bytes += day.toString("MM-dd-yyyy").toUtf8() + ";09:00;" + host.toUtf8() + ";10;3;7;ann bob\r\n";
    const QString name = ProgramFolder(folder.path()).dayFile(day);
    writeFile(name, bytes);
    QFile f(name);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(modified, QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(name));
}

QComboBox *hosts(UsageExplorer &w)
{
    return w.findChild<QComboBox *>("cmHost");
}

bool opened(UsageExplorer &w)
{
    return QTest::qWaitFor([&] { return !w.isBusy() && w.chart()->points().size() > 0; }, 30000);
}

} // namespace

class TestExplorerOpening : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;

private slots:
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 30000); }

    // Opened with archive=off, closed, the setting corrected, opened again: the archive shows.
    // Then pointed at a second archive without restarting: that one is read.
    void archiveSettingIsReadAtEveryOpening()
    {
        QTemporaryDir folder;
        storeKnown(folder, "sqlite:first.sqlite");
        writeConf(folder, "off");
        UsageExplorer w(folder.path(), m_chooser, [] { return today; });
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 30000);
        QCOMPARE(w.statusText(), QStringLiteral("No archive: getLicData.conf says archive=off."));
        QCOMPARE(hosts(w)->count(), 0);

        w.close();
        writeConf(folder, "sqlite:first.sqlite");
        w.show();
        QVERIFY(opened(w));
        QCOMPARE(hosts(w)->count(), 3); // alpha, beta and "All hosts"

        // A second archive holding only gamma.
        storeSample(folder, "sqlite:second.sqlite", archiveSample("gamma", "2026-03-03 10:00:00", 3, 1, 2, "kim"));
        w.close();
        writeConf(folder, "sqlite:second.sqlite");
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(hosts(w)->count(), 1, 30000); // one host: nothing to sum
        QCOMPARE(hosts(w)->currentText(), QStringLiteral("gamma"));
        QVERIFY(opened(w));

        // viewer_archive= names what the window reads; the collector's archive= is left to it.
        w.close();
        writeFile(ProgramFolder(folder.path()).settingsFile(),
                  "host=alpha\narchive=sqlite:second.sqlite\nviewer_archive=sqlite:first.sqlite\n");
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(hosts(w)->count(), 3, 30000);
        QVERIFY(opened(w));
    }

    // The host to open on, by where the latest sample is said to be.
    void opensOnTheLatestSamplesHost_data()
    {
        QTest::addColumn<QStringList>("olderFile");   // hosts of an older day file's lines
        QTest::addColumn<QStringList>("newerFile");   // hosts of the newest day file's lines
        QTest::addColumn<QString>("expected");
        QTest::newRow("no day file: the archive's latest") << QStringList{} << QStringList{} << "zulu";
        QTest::newRow("last line of the newest file") << QStringList{} << QStringList{"alpha", "beta"} << "beta";
        QTest::newRow("newest by time, not by name") << QStringList{"alpha"} << QStringList{"beta"} << "beta";
        QTest::newRow("host not archived: the archive's latest") << QStringList{} << QStringList{"beta", "omega"}
                                                                 << "zulu";
    }
    void opensOnTheLatestSamplesHost()
    {
        QFETCH(QStringList, olderFile);
        QFETCH(QStringList, newerFile);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        storeKnown(folder, "sqlite");
        // zulu: sampled last of all, though last in the host list too.
        storeSample(folder, "sqlite", archiveSample("zulu", "2026-03-03 23:00:00", 2, 1, 1, "kim"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The older file carries the later date in its name: only its time says it is older.
        if (!olderFile.isEmpty())
            writeDayFile(folder, today, olderFile, now.addDays(-2));
        if (!newerFile.isEmpty())
            writeDayFile(folder, today.addDays(-1), newerFile, now.addDays(-1));
        UsageExplorer w(folder.path(), m_chooser, [] { return today; });
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && hosts(w)->count() == 4, 30000);
        QCOMPARE(hosts(w)->currentText(), expected);
    }

    // A change of host holds while the window is open; the next opening starts on the latest.
    void eachOpeningStartsOnTheLatest()
    {
        QTemporaryDir folder;
        storeKnown(folder, "sqlite");
        writeDayFile(folder, today, {"beta"}, QDateTime::currentDateTimeUtc());
        UsageExplorer w(folder.path(), m_chooser, [] { return today; });
        w.show();
        QVERIFY(opened(w));
        QCOMPARE(hosts(w)->currentText(), QStringLiteral("beta"));
        hosts(w)->setCurrentText("alpha");
        QTRY_COMPARE_WITH_TIMEOUT(w.chart()->points().size(), 4, 30000);
        w.close();
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && w.chart()->points().size() == 1, 30000);
        QCOMPARE(hosts(w)->currentText(), QStringLiteral("beta"));
    }
};

QTEST_MAIN(TestExplorerOpening)
#include "tst_exploreropening.moc"
