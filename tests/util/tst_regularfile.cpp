// Files in folders others may write to: whatever is planted at a path (a link to a private
// file, a dangling link, a FIFO, a device, a folder) is refused with a reason, without
// blocking, and left exactly as it was; only regular files are read, written or replaced.
#include "CiSkip.h"
#include "PlantedPath.h"
#include "util/DurableFile.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

// Modes are kept as plain ints so they fit a QTest data column; the test turns them back into
// QIODevice::OpenMode before opening.
const int Read = QIODevice::ReadOnly;
const int Append = QIODevice::WriteOnly | QIODevice::Append;
const int ReadWrite = QIODevice::ReadWrite;
const int Truncate = QIODevice::WriteOnly | QIODevice::Truncate;
const int NewOnly = QIODevice::WriteOnly | QIODevice::NewOnly;

// A private file a planted link points at, and the path where things are planted.
struct PlantSite {
    // Each PlantSite owns a fresh temporary folder, so no row sees what another row planted, and
    // everything goes away with the site.
    QTemporaryDir dir;
    QString secret() const { return dir.filePath("private/id_key"); }
    // Nothing ever creates this file, and every test checks it is still missing, so following a
    // dangling link must never create its target.
    QString target() const { return dir.filePath("private/not yet there"); } // for a dangling link
    QString path() const { return dir.filePath("data/getLicData.alert"); }

    // Makes both folders and writes the private key on every call, then plants the requested kind
    // at path(). A "dangling link" becomes a link to target(), a "link" points at secret(), and
    // other kinds get an empty target. Returns false if the key cannot be written or planting
    // fails.
    bool plant(const QString &kind)
    {
        QDir(dir.path()).mkpath("private");
        QDir(dir.path()).mkpath("data");
        QFile key(secret());
        // "PRIVATE KEY\n" is 12 bytes, so a short write also counts as a failure to set up.
        if (!key.open(QIODevice::WriteOnly) || key.write("PRIVATE KEY\n") != 12)
            return false;
        key.close();
        if (kind == "dangling link")
            return planted::plant("link", path(), target());
        return planted::plant(kind, path(), kind == "link" ? secret() : QString());
    }
    // Leftover temporary files beside the path.
    QStringList leftovers() const
    {
        // Hidden and System are included so dot-named temporaries and special files are listed
        // too; filter keeps any name containing ".tmp".
        return QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .filter(".tmp");
    }
};

// do/while(false) makes the macro one statement, safe after an unbraced if. When planting fails,
// for example a device that needs root, it hands the reason to SKIP_OUTSIDE_CI.
#define PLANT(site, kind)                                                                          \
    do {                                                                                           \
        if (!(site).plant(kind))                                                                   \
            SKIP_OUTSIDE_CI(QStringLiteral("cannot make a %1 here (mknod needs root)").arg(kind)); \
    } while (false)

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void openUsesOnlyRegularFiles_data();
    void openUsesOnlyRegularFiles();
    void replaceOnlyOverRegularFiles_data();
    void replaceOnlyOverRegularFiles();
    void readWholeRefusesWhatIsNoFile();
};

// "existed" is the value openRegularFile must report through its last argument. "reason" is a
// substring of the refusal text; an empty reason matches any text, because contains("") is always
// true.
void TestRegularFile::openUsesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing, read") << "nothing" << Read << false << false << "No such file";
    QTest::newRow("missing, append creates") << "nothing" << Append << true << false << "";
    QTest::newRow("regular, read") << "regular" << Read << true << true << "";
    QTest::newRow("regular, read-write") << "regular" << ReadWrite << true << true << "";
    QTest::newRow("regular, truncate") << "regular" << Truncate << true << true << "";
    QTest::newRow("regular, new only") << "regular" << NewOnly << false << true << "File exists";
    QTest::newRow("link to a private file, read") << "link" << Read << false << true << "a symbolic link";
    QTest::newRow("link to a private file, append") << "link" << Append << false << true << "a symbolic link";
    QTest::newRow("link to a private file, truncate") << "link" << Truncate << false << true << "a symbolic link";
    QTest::newRow("dangling link, append") << "dangling link" << Append << false << true << "a symbolic link";
    // A dangling link with NewOnly must be refused and must not create the link's target, but no
    // particular reason is required.
    QTest::newRow("dangling link, new only") << "dangling link" << NewOnly << false << true << "";
    QTest::newRow("fifo, read") << "fifo" << Read << false << true << "a FIFO";
    // With no process reading the FIFO, a write-only open could wait for a reader; this row
    // requires a refusal instead of waiting.
    QTest::newRow("fifo, append (no reader)") << "fifo" << Append << false << true << "a FIFO";
    QTest::newRow("fifo, read-write") << "fifo" << ReadWrite << false << true << "a FIFO";
    QTest::newRow("device, read") << "device" << Read << false << true << "a device";
    QTest::newRow("device, truncate") << "device" << Truncate << false << true << "a device";
    QTest::newRow("folder, read") << "folder" << Read << false << true << "a folder";
    QTest::newRow("folder, append") << "folder" << Append << false << true << "a folder";
}

void TestRegularFile::openUsesOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, opens);
    QFETCH(bool, existed);
    QFETCH(QString, reason);
    PlantSite site;
    PLANT(site, kind);
    // Snapshot of the planted path, so a refused open can be shown to have left it exactly as it
    // was.
    const QByteArray before = planted::describe(site.path());

    QFile file;
    QString why;
    // Starts as the opposite of the expected value, so the comparison only passes if
    // openRegularFile actually wrote it.
    bool was = !existed;
    QCOMPARE(openRegularFile(file, site.path(), QIODevice::OpenMode(mode), &why, &was), opens);
    QCOMPARE(was, existed);
    QVERIFY2(why.contains(reason), qPrintable(why));
    // For every row, whether it opens or not, the private key is unchanged and the dangling link's
    // target is still missing.
    QCOMPARE(planted::describe(site.secret()), QByteArray("file PRIVATE KEY\n"));
    QCOMPARE(planted::describe(site.target()), QByteArray("missing"));
    if (!opens) {
        QVERIFY(!file.isOpen());
        QCOMPARE(planted::describe(site.path()), before);
        return;
    }
    if (mode & QIODevice::WriteOnly) {
        QVERIFY(file.write("new\r\n") == 5);
        file.close();
        // A planted regular file holds "old bytes\r\n" (11 bytes). Truncate, or a newly created
        // file, gives just "new\r\n". Append adds the new bytes after the old ones. Plain
        // read-write writes at offset 0, so "old b" is overwritten and "new\r\nytes\r\n" remains.
        // The \r\n bytes also show that nothing translates line ends.
        const QByteArray expected = (mode & QIODevice::Truncate) || kind == "nothing" ? "new\r\n"
            : mode & QIODevice::Append                                                 ? "old bytes\r\nnew\r\n"
                                                                                       : "new\r\nytes\r\n";
        QCOMPARE(planted::describe(site.path()), "file " + expected);
    } else {
        QCOMPARE(file.readAll(), QByteArray("old bytes\r\n"));
    }
}

// "reason" is the full text after "cannot write <path>: "; empty means the replacement must
// succeed.
void TestRegularFile::replaceOnlyOverRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << "nothing" << "";
    QTest::newRow("regular") << "regular" << "";
    QTest::newRow("link to a private file") << "link" << "it is a symbolic link, not a regular file";
    QTest::newRow("dangling link") << "dangling link" << "it is a symbolic link, not a regular file";
    QTest::newRow("fifo") << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("device like /dev/null") << "device" << "it is a device, not a regular file";
    QTest::newRow("folder") << "folder" << "it is a folder, not a regular file";
}

void TestRegularFile::replaceOnlyOverRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    PlantSite site;
    PLANT(site, kind);
    const QByteArray before = planted::describe(site.path());

    QString error;
    const bool replaced = replaceFileDurably(site.path(), "new\r\n", &error);
    QCOMPARE(replaced, reason.isEmpty());
    // A refusal leaves the path exactly as planted; a success leaves a regular file holding only
    // the new bytes.
    QCOMPARE(planted::describe(site.path()), replaced ? QByteArray("file new\r\n") : before);
    if (!replaced)
        QVERIFY2(error.startsWith("cannot write " + site.path() + ": " + reason), qPrintable(error));
    QCOMPARE(planted::describe(site.secret()), QByteArray("file PRIVATE KEY\n"));
    QCOMPARE(planted::describe(site.target()), QByteArray("missing"));
    // No ".tmp" file is left beside the path, whether the replacement succeeded or was refused.
    QCOMPARE(site.leftovers(), QStringList());
}

void TestRegularFile::readWholeRefusesWhatIsNoFile()
{
    // Each kind gets its own site, so what one kind planted cannot affect the next.
    for (const QString kind : {"link", "dangling link", "fifo", "device", "folder"}) {
        PlantSite site;
        PLANT(site, kind);
        QByteArray bytes;
        bool existed = false;
        QString error;
        QVERIFY2(!readWholeFile(site.path(), bytes, &existed, &error), qPrintable(kind));
        QVERIFY2(existed && bytes.isEmpty(), qPrintable(kind));
        // Only the "it is a" prefix is checked, so this passes for every kind of refusal.
        QVERIFY2(error.startsWith("cannot read " + site.path() + ": it is a"), qPrintable(error));
    }
    PlantSite site;
    PLANT(site, "nothing");
    // Starts with stale values: a missing file counts as success, empties the bytes and sets
    // existed to false. A null error pointer is accepted.
    QByteArray bytes = "stale";
    bool existed = true;
    QVERIFY(readWholeFile(site.path(), bytes, &existed, nullptr));
    QVERIFY(!existed && bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
