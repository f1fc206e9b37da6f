/*
 * Checks the file helpers. fileExists and checkFile are tested against real files in a temporary
 * program folder, and checkFile must report BadName for malformed names. setCurDir is tested for
 * changing the working folder, and getDate for formatting a date by mode name. Each fileExists row
 * builds a fresh folder holding a plain file, a read-only file and a hidden file.
 */
#include "TempProgramFolder.h"
#include "data/DayFile.h"
#include "util/FileSystem.h"

#include <QDir>
#include <QTest>

using namespace seatwatch;

class TestFileSystem : public QObject {
    Q_OBJECT
private slots:
    void fileExists_data();
    void fileExists();
    void malformedNameIsToldApart_data();
    void malformedNameIsToldApart();
    void setCurDirChangesAndIgnoresFailure();
    void getDate_data();
    void getDate();
};

void TestFileSystem::fileExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ordinary file") << "plain.txt" << false << true;
    QTest::newRow("read-only file") << "readonly.txt" << false << true;
    // A hidden file counts as absent.
    QTest::newRow("hidden file") << ".hidden.txt" << false << false;
    QTest::newRow("missing file") << "nothere.txt" << false << false;
    // A directory counts only when isDirectory is true; even then, ordinary files still count.
    QTest::newRow("directory, files only") << "data" << false << false;
    QTest::newRow("directory allowed") << "data" << true << true;
    QTest::newRow("file with directories allowed") << "plain.txt" << true << true;
}

void TestFileSystem::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, isDirectory);
    QFETCH(bool, expected);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("plain.txt", "x"));
    QVERIFY(folder.writeFile("readonly.txt", "x", QFileDevice::ReadOwner));
    QVERIFY(folder.writeFile(".hidden.txt", "x"));
    QCOMPARE(seatwatch::fileExists(folder.file(relative), isDirectory), expected);
    // A missing file is no malformed name.
    QCOMPARE(checkFile(folder.file(relative), isDirectory), expected ? FileCheck::Exists : FileCheck::Missing);
}

void TestFileSystem::malformedNameIsToldApart_data()
{
    QTest::addColumn<QString>("name");
    // A NUL inside the name and an empty name must give BadName rather than Missing, and
    // fileExists stays false for both even with directories allowed.
    QTest::newRow("NUL inside") << QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("empty") << QString();
}

void TestFileSystem::malformedNameIsToldApart()
{
    QFETCH(QString, name);
    QCOMPARE(checkFile(name, false), FileCheck::BadName);
    QVERIFY(!seatwatch::fileExists(name, true));
}

void TestFileSystem::setCurDirChangesAndIgnoresFailure()
{
    const QString before = QDir::currentPath();
    TempProgramFolder folder;
    setCurDir(folder.path());
    // Canonical paths are compared so that symbolic links in the temporary path cause no mismatch.
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    // A folder that does not exist leaves the working folder where it was, and no error is raised.
    setCurDir(folder.file("no such folder"));
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    // The start folder is restored so the process does not keep a working folder that is removed
    // when the temporary folder goes.
    setCurDir(before);
}

void TestFileSystem::getDate_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    const QDate dec5(2026, 12, 5), jan7(2027, 1, 7);
    // DATE gives month-day-year with a two-digit month and day, so 5 December 2026 becomes
    // 12-05-2026.
    QTest::newRow("DATE") << "DATE" << dec5 << "12-05-2026";
    QTest::newRow("DAY without leading zero") << "DAY" << dec5 << "5";
    QTest::newRow("MONTH with two digits") << "MONTH" << jan7 << "01";
    QTest::newRow("YEAR") << "YEAR" << jan7 << "2027";
    // Mode names match only in upper case; anything else gives an empty string.
    QTest::newRow("case matters") << "day" << dec5 << "";
    QTest::newRow("unknown mode") << "WEEK" << dec5 << "";
}

void TestFileSystem::getDate()
{
    QFETCH(QString, mode);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(seatwatch::getDate(mode, date), expected);
}

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
