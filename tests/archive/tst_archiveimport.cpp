// Importing a folder of day files: the year from each line, lines that are no sample counted
// by reason, other files left alone, and a second import that changes nothing.
#include "ArchiveBackends.h"

#include "archive/ArchiveImport.h"
#include "archive/ArchiveSql.h"
#include "archive/SampleArchive.h"

#include <QBuffer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

// Covers the day-file import from both ends: the name and line rules tested alone, then whole
// folders imported into fresh archives on each back end.
class TestArchiveImport : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

private slots:
    // Without the PostgreSQL cluster the whole test case fails here; sqlite-only slots still
    // depend on this start.
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    // Per the rows: a two-digit month 01..12, a day without a leading zero, an optional "-N" with
    // N from 1 up, and exactly ".txt" at the end.
    void dayFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDayFile");
        QTest::newRow("5 December") << "curData12_5.txt" << true;
        QTest::newRow("31 January") << "curData01_31.txt" << true;
        // Month and day are treated differently: "12" must have two digits, but "05" as a day is
        // refused.
        QTest::newRow("leading zero day") << "curData12_05.txt" << false;
        QTest::newRow("one-digit month") << "curData1_5.txt" << false;
        QTest::newRow("month 13") << "curData13_5.txt" << false;
        QTest::newRow("day 32") << "curData12_32.txt" << false;
        QTest::newRow("backup copy") << "curData12_5.txt.bak" << false;
        QTest::newRow("month file") << "month12_2026.txt" << false;
        // A suffix "-N" marks a further file of the same day; "-", "-0" and a word after the dash
        // are refused.
        QTest::newRow("second of a day, moved aside") << "curData12_14-2.txt" << true;
        QTest::newRow("tenth of a day") << "curData12_14-10.txt" << true;
        QTest::newRow("dash without number") << "curData12_14-.txt" << false;
        QTest::newRow("dash zero") << "curData12_14-0.txt" << false;
        QTest::newRow("dash word") << "curData12_14-old.txt" << false;
    }
    void dayFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isDayFile);
        // Only the bare file name is checked; the folder walk decides which entries are files at
        // all.
        QCOMPARE(isDayFileName(name), isDayFile);
    }

    // An empty reason means the line must parse into a sample; otherwise the parser must refuse it
    // with exactly that reason.
    void linesThatAreNoSample_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sample") << "12-05-2026;09:30;h;25;3;22;a b" << "";
        // Padded counts, a fractional count and an empty user field are all accepted as a sample.
        QTest::newRow("blank counts and fraction") << "12-05-2026;09:30;h; 25 ;2.5;22;" << "";
        // Fields past the seventh are ignored rather than refusing the line.
        QTest::newRow("eight fields") << "12-05-2026;09:30;h;25;3;22;a;extra" << "";
        QTest::newRow("short") << "12-05-2026;09:30;h;25" << "fewer than seven fields";
        QTest::newRow("year missing") << "12-05;09:30;h;25;3;22;a" << "date is not mm-dd-yyyy";
        // The date is checked against the calendar, not only its shape: November has no 31st.
        QTest::newRow("day 31 of November") << "11-31-2026;09:30;h;25;3;22;a" << "date is not mm-dd-yyyy";
        QTest::newRow("one-digit month") << "1-05-2026;09:30;h;25;3;22;a" << "date is not mm-dd-yyyy";
        QTest::newRow("letters in the year") << "12-05-20x6;09:30;h;25;3;22;a" << "date is not mm-dd-yyyy";
        QTest::newRow("one-digit hour") << "12-05-2026;9:30;h;25;3;22;a" << "time is not HH:MM";
        QTest::newRow("minute 60") << "12-05-2026;09:60;h;25;3;22;a" << "time is not HH:MM";
        QTest::newRow("time with seconds") << "12-05-2026;09:30:10;h;25;3;22;a" << "time is not HH:MM";
        QTest::newRow("no host") << "12-05-2026;09:30;;25;3;22;a" << "no licence host";
        // 40000 is outside -32768..32767, the range named in the reason.
        QTest::newRow("count too big") << "12-05-2026;09:30;h;40000;3;22;a" << "count is not a number in -32768..32767";
    }
    void linesThatAreNoSample()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        ArchiveSample s;
        QString why;
        // The parser returns true exactly when it leaves no reason, and must leave why empty on
        // success.
        QCOMPARE(parseDayFileLine(line, s, &why), reason.isEmpty());
        QCOMPARE(why, reason);
        if (reason.isEmpty())
            QCOMPARE(s.takenAt, archiveTime("2026-12-05 09:30:00"));
    }

    // No name longer than the live collector keeps: a host beyond it costs the line (a report
    // naming one is refused), a user beyond it only that user.
    void namesHeldToTheLiveBounds_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("kept"); // the sample's users; "-" when the line is skipped
        QTest::addColumn<qint64>("leftOut");
        // 0xE9 takes 2 bytes in UTF-8: 127 × 2 + 1 = 255 bytes for user255, 128 × 2 = 256 for
        // user256.
        const QString host255 = QString(255, QLatin1Char('h'));
        const QString user255 = QString(127, QChar(0xE9)) + QLatin1Char('u'); // 2 bytes each, and 1
        const QString user256 = QString(128, QChar(0xE9));
        QTest::newRow("host of 255 bytes") << host255 << "ann" << "ann" << qint64(0);
        QTest::newRow("host of 256 bytes") << host255 + QLatin1Char('h') << "ann" << "-" << qint64(0);
        // Only 128 characters but 256 bytes: the limit counts UTF-8 bytes, not characters.
        QTest::newRow("host of 256 bytes in UTF-8") << QString(128, QChar(0xE9)) << "ann" << "-" << qint64(0);
        QTest::newRow("user of 255 bytes") << "h" << "ann " + user255 << "ann " + user255 << qint64(0);
        // Only the long name is dropped; the others stay in order and the report counts one user
        // left out.
        QTest::newRow("user of 256 bytes") << "h" << "ann " + user256 + " bob" << "ann bob" << qint64(1);
        // Every name too long still leaves the sample, with empty users and two left out.
        QTest::newRow("only users too long") << "h" << user256 + " " + user256 << "" << qint64(2);
    }
    void namesHeldToTheLiveBounds()
    {
        QFETCH(QString, host);
        QFETCH(QString, users);
        QFETCH(QString, kept);
        QFETCH(qint64, leftOut);
        // One line ended by CR LF, built as UTF-8 so the byte limits apply to the encoded names.
        QByteArray content = ("12-05-2026;09:30;" + host + ";25;2;23;" + users + "\r\n").toUtf8();
        // The day file is read from memory; its name is passed to readDayFile separately.
        QBuffer device(&content);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QVector<ArchiveSample> samples;
        ImportReport report;
        QString error;
        QVERIFY2(readDayFile(device, "curData12_5.txt", samples, report, &error), qPrintable(error));
        QCOMPARE(report.skippedUsers, leftOut);
        if (kept == QLatin1String("-")) {
            QCOMPARE(samples.size(), 0);
            // A refused host costs the whole line, counted under its reason and not as left-out
            // users.
            QCOMPARE(report.skippedByReason.value("licence host longer than 255 bytes"), 1);
            return;
        }
        QCOMPARE(samples.size(), 1);
        QCOMPARE(samples[0].host, host);
        QCOMPARE(samples[0].users, kept);
        QCOMPARE(samples[0].inUse, 2); // the counts are the report's, whatever names it kept
        // The report's text mentions left-out users only when at least one was dropped.
        QCOMPARE(report.text().contains("left out"), leftOut > 0);
    }

    void importTwiceGivesTheSameRows_data() { ArchiveBackends::addRows(); }
    void importTwiceGivesTheSameRows()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        // QFINDTESTDATA yields an empty string when the fixture folder is not found.
        const QString folder = QFINDTESTDATA("../fixtures/archive/backfill");
        QVERIFY(!folder.isEmpty());

        // The second round runs against the same archive and must report and store exactly what
        // the first did.
        for (int round = 0; round < 2; ++round) {
            ImportReport report;
            QVERIFY2(importDayFiles(archive, folder, report, &error), qPrintable(error));
            QCOMPARE(report.files, 2); // notes.txt and the Month folder are no day files
            QCOMPARE(report.samples, 5);
            // The four skipped lines are one each of the four reasons checked below.
            QCOMPARE(report.skippedLines, 4);
            QCOMPARE(report.skippedByReason.value("count is not a number in -32768..32767"), 1);
            QCOMPARE(report.skippedByReason.value("fewer than seven fields"), 1);
            QCOMPARE(report.skippedByReason.value("empty line"), 1);
            QCOMPARE(report.skippedByReason.value("time is not HH:MM"), 1);
            QVERIFY2(report.text().contains("curData01_2.txt line 2: count is not a number"), qPrintable(report.text()));
            qint64 count = 0;
            QVERIFY(archive.sampleCount(count, &error));
            QCOMPARE(count, 4); // 08:20 twice: the later line wins
        }
        // The year comes from the lines: the December file holds 2025.
        QVector<UsagePoint> points;
        // The range crosses the new year, so samples dated 2025 by their lines are found.
        QVERIFY(archive.series("licsrv01", QDate(2025, 12, 30), QDate(2026, 1, 2), Granularity::EachSample, points, &error));
        QCOMPARE(points.size(), 4);
        QCOMPARE(points[1].start, archiveTime("2025-12-30 23:59:00"));
        QCOMPARE(points[3].inUse, 6);
        // PostgreSQL plans by table statistics, which an import leaves (reltuples is -1 until a
        // table is first analysed).
        if (archive.dialect() == ArchiveDialect::Postgres) {
            // MIN over the five tables fails if any one of them was never analysed.
            QSqlQuery q(archive.database());
            QVERIFY(q.exec("SELECT MIN(reltuples) FROM pg_class WHERE relname IN ('license_sample_rows',"
                           " 'license_holdings', 'license_daily', 'license_user_daily', 'license_hourly')"));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toDouble() >= 0, qPrintable(q.value(0).toString()));
        }
    }

    // A day file holds no totals and no expiry: importing it over the collector's own samples
    // takes the file's counts but keeps what only the licence report told.
    void importKeepsWhatOnlyTheReportTold_data() { ArchiveBackends::addRows(); }
    void importKeepsWhatOnlyTheReportTold()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        const QDateTime since = archiveTime("2026-12-07 08:00:00");
        // Builds a sample as the collector stores it from a licence report: totals counting since
        // 08:00 on the 7th, one revocation, and optionally the expiry 2026-12-24.
        auto live = [&](const char *at, int inUse, qint64 denied, bool expiry) {
            ArchiveSample s{"h", archiveTime(at), 25, inUse, 25 - inUse, "ann bob"};
            s.deniedTotal = denied;
            s.revokedTotal = 1;
            s.countingSince = since;
            s.expiryKnown = expiry;
            if (expiry)
                s.earliestExpiry = QDate(2026, 12, 24);
            return s;
        };
        // One batch: 09:00 is the host's first known total (delta unknown), 09:10's denied total 8
        // gives a delta of 8 − 5 = 3.
        QVERIFY2(archive.storeBatch({live("2026-12-08 09:00:00", 2, 5, true), live("2026-12-08 09:10:00", 2, 8, true)},
                                    &error),
                 qPrintable(error));

        // The file (CR LF, as the collector writes it) corrects 09:10's count and adds 09:20,
        // which no report gave.
        QTemporaryDir folder;
        // The name matches the day-file rule for 8 December, so the folder import reads it.
        QFile day(folder.filePath("curData12_8.txt"));
        QVERIFY(day.open(QIODevice::WriteOnly));
        day.write("12-08-2026;09:00;h;25;2;23;ann bob\r\n12-08-2026;09:10;h;25;3;22;ann bob cy\r\n"
                  "12-08-2026;09:20;h;25;3;22;ann bob cy\r\n");
        day.close();
        ImportReport report;
        QVERIFY2(importDayFiles(archive, folder.path(), report, &error), qPrintable(error));
        QCOMPARE(report.samples, 3);

        QSqlQuery q(archive.database());
        // The start time and the expiry are selected as text for each dialect, so both back ends
        // must yield the same strings compared below.
        QVERIFY(q.exec(QStringLiteral("SELECT in_use, denied_total, denied_delta, revoked_total, %1, expiry_known, %2"
                                      " FROM license_sample_rows ORDER BY taken_at")
                           .arg(timeText(archive.dialect(), "counting_since"),
                                archive.dialect() == ArchiveDialect::Postgres ? "earliest_expiry::text" : "earliest_expiry")));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < 7; ++i)
                fields << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
            rows << fields.join(' ');
        }
        // 09:00 and 09:10 keep their totals, delta and expiry while 09:10 takes the file's count
        // 3; 09:20 exists only in the file, so every report field is unknown and expiry_known is
        // 0.
        QCOMPARE(rows, QStringList({"2 5 - 1 2026-12-07 08:00:00 1 2026-12-24", "3 8 3 1 2026-12-07 08:00:00 1 2026-12-24",
                                    "3 - - - - 0 -"}));
        EventTotals totals;
        QVERIFY(archive.eventTotals("h", QDate(2026, 12, 8), QDate(2026, 12, 8), totals, &error));
        // Only 09:10's delta of 3 is known: 09:00 is the first total and 09:20 has none.
        QCOMPARE(totals.denied, std::optional<qint64>(3));

        // A sample that brings totals of its own replaces them.
        QVERIFY2(archive.store(live("2026-12-08 09:10:00", 4, 9, false), &error), qPrintable(error));
        // 09:20 has no denied total, so the newest row with one is the replaced 09:10.
        QVERIFY(q.exec("SELECT in_use, denied_total, denied_delta, expiry_known FROM license_sample_rows"
                       " WHERE denied_total IS NOT NULL ORDER BY taken_at DESC"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toLongLong(), 9);
        QCOMPARE(q.value(2).toLongLong(), 4);
        QCOMPARE(q.value(3).toInt(), 1); // no expiry in that report: the minute's earlier one stands
    }

    void missingFolderIsAReason()
    {
        QTemporaryDir dir;
        ArchiveLocation location;
        // SQLite in a temporary folder needs no server, so this slot has no back-end rows.
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = dir.filePath("a.sqlite");
        SampleArchive archive;
        QString error;
        QVERIFY(archive.open(location, &error));
        ImportReport report;
        // A folder that does not exist fails the import, and the error names the path.
        QVERIFY(!importDayFiles(archive, dir.filePath("no such folder"), report, &error));
        QVERIFY2(error.contains("no such folder"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestArchiveImport)
#include "tst_archiveimport.moc"
