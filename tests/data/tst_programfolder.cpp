// The map of the program's folder: every file the collector, the window and the explorer share
// has one spelling, whatever blanks the folder's own path holds.
#include "data/ProgramFolder.h"
#include "util/FileSystem.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace seatwatch;

// Lets each data row carry the accessor to call as a std::function.
Q_DECLARE_METATYPE(std::function<QString(const ProgramFolder &)>)

namespace {

// The folder path holds a blank, so every expected path must keep it as it stands.
const QString Folder = QStringLiteral("/opt/seat watch");

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a ProgramFolder accessor with its expected path, written with forward slashes
    // and converted to native separators before comparing.
    void everyPath_data()
    {
        using Path = std::function<QString(const ProgramFolder &)>;
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("collector") << Path([](const ProgramFolder &f) { return f.collectorProgram(); })
                                   << "/opt/seat watch/" + collectorFileName();
        QTest::newRow("settings") << Path([](const ProgramFolder &f) { return f.settingsFile(); })
                                  << "/opt/seat watch/getLicData.conf";
        QTest::newRow("data") << Path([](const ProgramFolder &f) { return f.dataFolder(); }) << "/opt/seat watch/data";
        QTest::newRow("Month") << Path([](const ProgramFolder &f) { return f.monthFolder(); })
                               << "/opt/seat watch/data/Month";
        QTest::newRow("log") << Path([](const ProgramFolder &f) { return f.logFile(); })
                             << "/opt/seat watch/data/getLicData.log";
        QTest::newRow("lock") << Path([](const ProgramFolder &f) { return f.lockFile(); })
                              << "/opt/seat watch/data/getLicData.lock";
        QTest::newRow("alert state") << Path([](const ProgramFolder &f) { return f.alertStateFile(); })
                                     << "/opt/seat watch/data/getLicData.alert";
        QTest::newRow("skipped log") << Path([](const ProgramFolder &f) { return f.skippedLogFile(); })
                                     << "/opt/seat watch/data/getLicData.skipped";
        QTest::newRow("simulated server") << Path([](const ProgramFolder &f) { return f.simulatedServerFile(); })
                                          << "/opt/seat watch/data/getLicData.simulated";
        QTest::newRow("archive") << Path([](const ProgramFolder &f) { return f.archiveFile(); })
                                 << "/opt/seat watch/data/archive.sqlite";
        QTest::newRow("usage table") << Path([](const ProgramFolder &f) { return f.usageDatabaseFile(); })
                                     << "/opt/seat watch/data/orvix.mdb";
        // A relative name is joined to the folder and cleaned, so "out/../metrics.prom" ends
        // directly in the folder. An absolute name comes back unchanged.
        QTest::newRow("relative name") << Path([](const ProgramFolder &f) { return f.resolve("out/../metrics.prom"); })
                                       << "/opt/seat watch/metrics.prom";
        QTest::newRow("absolute name") << Path([](const ProgramFolder &f) { return f.resolve("/var/lib/sw.db"); })
                                       << "/var/lib/sw.db";
    }

    // Calls each accessor on the folder with and without a trailing slash; both must give the same
    // path.
    void everyPath()
    {
        QFETCH(std::function<QString(const ProgramFolder &)>, path);
        QFETCH(QString, expected);
        QCOMPARE(path(ProgramFolder(Folder)), QDir::toNativeSeparators(expected));
        // A trailing separator on the folder changes nothing.
        QCOMPARE(path(ProgramFolder(Folder + '/')), QDir::toNativeSeparators(expected));
    }

    // Day files pad the month to two digits but not the day, so month 1, day 7 gives
    // curData01_7.txt. Month files pad the month, add the four-digit year and go in the Month
    // subfolder.
    void dayAndMonthFiles_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("day");   // the day without a leading zero
        QTest::addColumn<QString>("month"); // the month with one, and the year
        QTest::newRow("5 December") << QDate(2026, 12, 5) << "curData12_5.txt" << "month12_2026.txt";
        QTest::newRow("10 November") << QDate(2026, 11, 10) << "curData11_10.txt" << "month11_2026.txt";
        QTest::newRow("7 January") << QDate(2027, 1, 7) << "curData01_7.txt" << "month01_2027.txt";
        QTest::newRow("29 February") << QDate(2028, 2, 29) << "curData02_29.txt" << "month02_2028.txt";
        QTest::newRow("31 December") << QDate(2026, 12, 31) << "curData12_31.txt" << "month12_2026.txt";
    }

    // Checks both names under the data folder built from the same Folder, in native separators.
    void dayAndMonthFiles()
    {
        QFETCH(QDate, date);
        QFETCH(QString, day);
        QFETCH(QString, month);
        const ProgramFolder folder(Folder);
        QCOMPARE(folder.dayFile(date), QDir::toNativeSeparators(Folder + "/data/" + day));
        QCOMPARE(folder.monthFile(date), QDir::toNativeSeparators(Folder + "/data/Month/" + month));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
