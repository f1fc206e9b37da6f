// The archive catch-up resumes where the last run's ended (data/getLicData.archived) and
// reads only the day file's new lines. Each row below is a change between two runs of the real
// getLicData (under libfaketime) that reading from the mark alone would miss; the next run
// must still leave every line of the day file in the archive.
#include "ArchiveRows.h"
#include "CiSkip.h"
#include "CollectorRig.h"

#include "archive/SampleArchive.h"
#include "collector/CatchUpMark.h"
#include "data/ProgramFolder.h"

#include <QSet>

#include <cstdio>
#include <QStandardPaths>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate Day(2026, 12, 7);

QByteArray dayLine(const QString &minute, int inUse)
{
    // Builds one day-file line on Day for host lic01 with 40 licences, where available is 40 minus
    // inUse. For example, minute "09:58" with inUse 3 gives "12-07-2026;09:58;lic01;40;3;37;abauer
    // bchen\r\n".
    return Day.toString(QStringLiteral("MM-dd-yyyy")).toUtf8() + ';' + minute.toUtf8() + ";lic01;40;"
        + QByteArray::number(inUse) + ';' + QByteArray::number(40 - inUse) + ";abauer bchen\r\n";
}

// Keeps only each sample's taken-at time, so the later comparisons ignore every other field, and
// two rows for one minute count once.
QSet<QDateTime> minutesOf(const QVector<ArchiveSample> &samples)
{
    QSet<QDateTime> minutes;
    for (const ArchiveSample &s : samples)
        minutes.insert(s.takenAt);
    return minutes;
}

QSet<QDateTime> archivedMinutes(const QString &sqlitePath)
{
    ArchiveLocation location;
    location.kind = ArchiveLocation::Kind::Sqlite;
    location.sqlitePath = sqlitePath;
    SampleArchive archive;
    // A failed open gives an empty set, so the contains checks that follow fail instead of the
    // test stopping here.
    return archive.open(location, nullptr) ? minutesOf(archivedRows(archive)) : QSet<QDateTime>();
}

// The archive file with its WAL, as a backup taken between two runs holds it.
bool copyArchive(const QString &from, const QString &to)
{
    // All three files at the target are removed first, so a -wal or -shm left over from an earlier
    // archive is never paired with the copied main file.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(suffix));
    // Only the main file and its WAL are copied, and a source file that does not exist is skipped
    // rather than treated as an error. The copy fails only when an existing file cannot be copied.
    for (const char *suffix : {"", "-wal"})
        if (QFile::exists(from + QLatin1String(suffix)) && !QFile::copy(from + QLatin1String(suffix), to + QLatin1String(suffix)))
            return false;
    return true;
}

// Each value names what happens between the 10:10 run, which sets the mark, and the 10:20 run.
enum class Change { LineOutOfOrder, FileReplaced, FileCutShort, ArchiveRestored, ArchiveNeedsMigration, OtherArchive };

} // namespace

// Lets Change be used as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(Change)

class TestCatchUpMark : public QObject {
    Q_OBJECT

private slots:
    void markText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // A mark with all seven ';'-separated fields. The third field is the offset (1200), the
        // fourth is the line count (9), the fifth is the last bytes in hex, the sixth is the time
        // last archived, and the seventh is the archive path.
        const QByteArray good = "2026-12-07;2049.77;1200;9;6162630d0a;2026-12-07T10:10:00;/p/data/archive.sqlite";
        QTest::newRow("whole") << good << true;
        // The row stays valid, so everything after the sixth separator is the path, ';' included.
        // markText then checks that this path prints back byte for byte.
        QTest::newRow("archive path with ;") << good + ";x" << true;
        QTest::newRow("no archive field") << QByteArray("2026-12-07;2049.77;1200;9;6162630d0a;2026-12-07T10:10:00") << false;
        QTest::newRow("offset not a number") << QByteArray(good).replace(";1200;", ";12x0;") << false;
        QTest::newRow("odd hex") << QByteArray(good).replace("6162630d0a", "6162630d0") << false;
        // The hex field holds five bytes, so an offset of 3 would put them before the file's first
        // byte; the parser rejects this.
        QTest::newRow("last bytes before the file's start") << QByteArray(good).replace(";1200;", ";3;") << false;
        QTest::newRow("no file identity") << QByteArray(good).replace("2049.77", "") << false;
        QTest::newRow("bad time") << QByteArray(good).replace("T10:10:00", "T25:10:00") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void markText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const CatchUpMark mark = parseCatchUpMark(text);
        QCOMPARE(mark.isValid(), valid);
        if (!valid)
            return;
        // Both valid rows share these values, because the ";x" row changes only the path.
        QCOMPARE(mark.offset, 1200);
        QCOMPARE(mark.lines, 9);
        QCOMPARE(mark.lastBytes, QByteArray("abc\r\n"));
        QCOMPARE(mark.lastArchived, QDateTime(Day, QTime(10, 10), Qt::UTC));
        // Round trip both ways: printing the parsed mark gives the same text, and parsing the
        // printed text gives an equal mark.
        QCOMPARE(catchUpMarkText(mark), text);
        QCOMPARE(parseCatchUpMark(catchUpMarkText(mark)), mark);
    }

    // Runs at 10:00, 10:05 and 10:10 (the mark is set), the change, then a run at 10:20.
    void everyLineArchivedAfter_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("missed"); // the minute only a full read finds
        QTest::newRow("line appended out of order") << Change::LineOutOfOrder << "09:58";
        QTest::newRow("day file replaced, same bytes at the mark") << Change::FileReplaced << "10:02";
        QTest::newRow("day file cut short in place") << Change::FileCutShort << "10:12";
        QTest::newRow("archive restored from an older copy") << Change::ArchiveRestored << "10:10";
        QTest::newRow("archive replaced by one to migrate") << Change::ArchiveNeedsMigration << "10:05";
        QTest::newRow("archive= names another archive") << Change::OtherArchive << "10:00";
    }
    void everyLineArchivedAfter()
    {
        // The runs are pinned to chosen clock times through faketime; without it the test is
        // skipped through SKIP_OUTSIDE_CI.
        if (QStandardPaths::findExecutable("faketime").isEmpty())
            SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
        QFETCH(Change, change);
        QFETCH(QString, missed);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        // No archive= line, so the collector uses the default archive, folder.archiveFile().
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\n"));
        const ProgramFolder folder(rig.folder().path());
        const QString archive = folder.archiveFile();
        const QString backup = rig.binFile("backup.sqlite");
        const QString day = Day.toString(Qt::ISODate) + ' ';
        QCOMPARE(rig.runAt(day + "10:00:00"), 0);
        QCOMPARE(rig.runAt(day + "10:05:00"), 0);
        // The backup is taken after 10:05 and before 10:10, so it lacks the 10:10 row that the
        // ArchiveRestored row expects to be missed.
        QVERIFY(copyArchive(archive, backup));
        QCOMPARE(rig.runAt(day + "10:10:00"), 0);
        CatchUpMark mark;
        QVERIFY(readCatchUpMark(folder.path(), "lic01", mark, nullptr));
        QVERIFY(mark.isValid());
        // After the 10:10 run the mark points at the end of the day file, with 10:10 as the last
        // minute archived.
        QCOMPARE(mark.offset, QFileInfo(folder.dayFile(Day)).size());
        QCOMPARE(mark.lastArchived, QDateTime(Day, QTime(10, 10), Qt::UTC));

        const QString dayFile = "data/" + QFileInfo(folder.dayFile(Day)).fileName();
        const QByteArray lines = rig.folder().readFile(dayFile);
        QString sqlitePath = archive;
        switch (change) {
        case Change::LineOutOfOrder:
            // A 09:58 line goes after the 10:10 line. It lies past the mark, but its minute is
            // earlier than the last one archived.
            QVERIFY(rig.folder().writeFile(dayFile, lines + dayLine(missed, 3)));
            break;
        case Change::FileReplaced: { // a new file in its place, as an editor or a restore writes it
            QByteArray changed = lines;
            const qsizetype at = changed.indexOf(";10:05;");
            QVERIFY(at > 0);
            // ";10:05;" and ";10:02;" are both seven bytes, so the size and the bytes just before
            // the mark stay as they were; only an earlier line differs.
            changed.replace(at, 7, ";" + missed.toUtf8() + ";");
            QVERIFY(rig.folder().writeFile(dayFile + ".new", changed));
            // The changed copy is renamed over the day file, so the path now names a different
            // file rather than the old one edited.
            QCOMPARE(std::rename(QFile::encodeName(folder.dayFile(Day) + ".new").constData(),
                                 QFile::encodeName(folder.dayFile(Day)).constData()), 0);
            break;
        }
        case Change::FileCutShort: {
            QFile f(folder.dayFile(Day));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Keeps only the first line, up to and including its CRLF, then appends a 10:12 line
            // to the same file.
            QVERIFY(f.resize(lines.indexOf("\r\n") + 2));
            QVERIFY(f.seek(f.size()));
            QVERIFY(f.write(dayLine(missed, 3)) > 0);
            break;
        }
        case Change::ArchiveRestored:
            // The mark still says 10:10 was archived, but the restored archive holds only the
            // 10:00 and 10:05 rows.
            QVERIFY(copyArchive(backup, archive));
            break;
        case Change::ArchiveNeedsMigration: {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(archive + QLatin1String(suffix));
            ArchiveLocation location;
            location.kind = ArchiveLocation::Kind::Sqlite;
            location.sqlitePath = archive;
            SampleArchive old;
            QString error;
            // The old archive and its WAL and SHM files are gone, and a new archive is made by
            // open with a third argument of 2. This leaves the default path holding an archive
            // without the earlier runs' rows.
            QVERIFY2(old.open(location, &error, 2), qPrintable(error));
            break;
        }
        case Change::OtherArchive:
            // The mark's archive path still names the default archive, but the run now writes to
            // other.sqlite, so the checks read rows from there.
            sqlitePath = rig.folder().file("other.sqlite");
            QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=lic01\narchive=sqlite:other.sqlite\n"));
            break;
        }
        QCOMPARE(rig.runAt(day + "10:20:00"), 0);

        const QSet<QDateTime> lineMinutes = minutesOf(dayFileSamples(folder.path(), Day));
        const QSet<QDateTime> rowMinutes = archivedMinutes(sqlitePath);
        const QDateTime expected(Day, QTime::fromString(missed, "HH:mm"), Qt::UTC);
        // Checks first that the changed line really is in the day file, so that a missing row
        // below is the archive's fault.
        QVERIFY(lineMinutes.contains(expected));
        QVERIFY2(rowMinutes.contains(expected), qPrintable(rig.folder().readFile("data/getLicData.log")));
        // Every minute in the day file must have a row, not just the one minute that was missed.
        QVERIFY(rowMinutes.contains(lineMinutes));
        // The run set the mark again, at the end of the day file as it now stands.
        QVERIFY(readCatchUpMark(folder.path(), "lic01", mark, nullptr));
        QCOMPARE(mark.offset, QFileInfo(folder.dayFile(Day)).size());
        QCOMPARE(mark.lastArchived, QDateTime(Day, QTime(10, 20), Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(TestCatchUpMark)
#include "tst_catchupmark.moc"
