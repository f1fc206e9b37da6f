/*
 * Tests replaceFileDurably, which puts a whole byte buffer in place of any old content of a file.
 * It also tests renameOver and syncFolder, judged by what ends up on disk and by the error text
 * each fills in. After a successful replace the target must hold exactly the new bytes, and the
 * folder must hold no other file, hidden or not.
 */
#include "FileBytes.h"
#include "util/DiskSync.h"
#include "util/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

class TestDurableFile : public QObject {
    Q_OBJECT
private slots:
    void replaceWritesWholeFileAndLeavesNoTemp_data();
    void replaceWritesWholeFileAndLeavesNoTemp();
    void failureNamesTheSystemsReason();
};

void TestDurableFile::replaceWritesWholeFileAndLeavesNoTemp_data()
{
    QTest::addColumn<QByteArray>("old"); // empty: no file before
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << QByteArray() << QByteArray("a\r\nb\r\n");
    // Longer over shorter, and shorter over longer: the result must neither keep a tail of old
    // bytes nor lose any new ones.
    QTest::newRow("longer over shorter") << QByteArray("old") << QByteArray(100000, 'n');
    QTest::newRow("shorter over longer") << QByteArray(100000, 'o') << QByteArray("n\r\n");
    // Empty new content must leave an empty file, not the old one.
    QTest::newRow("empty content") << QByteArray("old") << QByteArray();
}

void TestDurableFile::replaceWritesWholeFileAndLeavesNoTemp()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("month12_2026.txt"));
    if (!old.isEmpty()) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    }
    QString error;
    QVERIFY2(replaceFileDurably(name, bytes, &error), qPrintable(error));
    QCOMPARE(fileBytes(name), bytes);
    // Listing hidden files too catches any temporary file left next to the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"month12_2026.txt"});
}

void TestDurableFile::failureNamesTheSystemsReason()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!replaceFileDurably(dir.filePath(QStringLiteral("gone/x.txt")), "x", &error));
    // The error text must carry the system's own message for a missing folder, the standard ENOENT
    // text.
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
    QVERIFY(!renameOver(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("y")), &error));
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
    // syncFolder on a missing folder must fail with the same reason.
    QVERIFY(!syncFolder(dir.filePath(QStringLiteral("missing")), &error));
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
