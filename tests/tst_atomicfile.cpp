/*
 * Tests writeFileAtomically, which takes a target path, the bytes and an optional pointer for a
 * failure reason, in a plain temporary folder and on SmallFilesystem tmpfs mounts that are full or
 * read-only. Each test checks the returned flag, that the reason names the target where one is
 * expected, what the target holds afterwards, and, through entriesOf, that the folder holds no
 * entry besides the target. A test that needs a mount skips when SmallFilesystem could not mount
 * one.
 */
#include "util/AtomicFile.h"

#include "SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {
// Gives "<unreadable>" rather than an empty array when opening fails, so a missing file cannot
// match any content these tests write.
QByteArray contentOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are listed as well, sorted by name, so a dot-named temporary left beside the
// target still makes the comparison fail.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// Writing a whole file or nothing: the target never holds a part, and nothing is left beside it.
class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void replacesOldContentWholly();
    void missingFolderCreatesNothing();
    void fullFilesystemKeepsOldContentAndLeavesNoTemporary();
    void readOnlyFilesystemIsRefused();
    void folderInTheWayIsRefused();
};

void TestAtomicFile::replacesOldContentWholly()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.csv"));
    // No reason pointer is passed here, so the call must accept nullptr for it.
    QVERIFY(writeFileAtomically(target, "old\r\n", nullptr));
    // 100000 bytes replace the 5 old bytes, so a partial write or leftover tail would show up in
    // the comparison.
    const QByteArray fresh(100000, 'x');
    QString reason;
    QVERIFY2(writeFileAtomically(target, fresh, &reason), qPrintable(reason));
    QCOMPARE(contentOf(target), fresh);
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("report.csv")});
}

void TestAtomicFile::missingFolderCreatesNothing()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("no such folder/report.csv"));
    QString reason;
    QVERIFY(!writeFileAtomically(target, "a,b\r\n", &reason));
    // The reason holds the path in native-separator form.
    QVERIFY2(reason.contains(QDir::toNativeSeparators(target)), qPrintable(reason));
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestAtomicFile::fullFilesystemKeepsOldContentAndLeavesNoTemporary()
{
    // A 64 KiB tmpfs. The 200 KiB write below cannot fit even into the empty filesystem.
    SmallFilesystem fs(64);
    if (!fs.isMounted())
        QSKIP(qPrintable(fs.why()));
    const QString target = fs.file(QStringLiteral("chart.png"));
    QVERIFY(writeFileAtomically(target, QByteArray(8 * 1024, 'o'), nullptr));
    // Larger than what is left: the write or the flush runs out of room.
    QString reason;
    QVERIFY(!writeFileAtomically(target, QByteArray(200 * 1024, 'n'), &reason));
    QVERIFY2(reason.contains(target) && reason.contains(QLatin1String("space"), Qt::CaseInsensitive), qPrintable(reason));
    // The failed write leaves the 8 KiB of 'o' untouched.
    QCOMPARE(contentOf(target), QByteArray(8 * 1024, 'o'));
    QCOMPARE(entriesOf(fs.path()), QStringList{QStringLiteral("chart.png")});
    // Room again: the same call succeeds, so the failure was the full disk and nothing stuck.
    QVERIFY(writeFileAtomically(target, QByteArray(16 * 1024, 'n'), &reason));
    // 8 KiB old plus 16 KiB new is 24 KiB, well within 64 KiB even if both exist at once.
    QCOMPARE(contentOf(target).size(), 16 * 1024);
}

void TestAtomicFile::readOnlyFilesystemIsRefused()
{
    SmallFilesystem fs(64, SmallFilesystem::ReadOnly);
    if (!fs.isMounted())
        QSKIP(qPrintable(fs.why()));
    QString reason;
    QVERIFY(!writeFileAtomically(fs.file(QStringLiteral("chart.png")), "png", &reason));
    QVERIFY2(reason.contains(fs.file(QStringLiteral("chart.png"))), qPrintable(reason));
    // On a read-only mount the write is refused and nothing at all is created.
    QVERIFY(entriesOf(fs.path()).isEmpty());
}

void TestAtomicFile::folderInTheWayIsRefused()
{
    QTemporaryDir dir;
    // A folder holds the target's name, so the target cannot be replaced by a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("chart.png")));
    QString reason;
    QVERIFY(!writeFileAtomically(dir.filePath(QStringLiteral("chart.png")), "png", &reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("chart.png")});
    // The folder is still there and still a folder after the refusal.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("chart.png"))).isDir());
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
