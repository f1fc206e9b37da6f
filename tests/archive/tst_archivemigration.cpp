// Archives written by earlier versions (schema 2, users as text in every sample; schema 3,
// users as holding intervals; schema 5, holdings keyed by their end; schema 7, no holding
// kept open) brought to the newest version by the real getLicData --migrate on
// both back ends: every row kept, each sample's users read back through license_samples, the
// per-user hours kept per day equal to what the samples give, the explorer refusing the old
// version with the command to run, and a migration killed half-way (SIGKILL) leaving the old
// version whole. A migration is made long, or held at a step to be killed, through the
// collector's SEATWATCH_MIGRATION_PAUSE rather than through the archive's size.
#include "ArchiveBackends.h"
#include "ArchiveRows.h"
#include "CollectorRig.h"
#include "KnownArchive.h"

#include "archive/ArchiveSchema.h"
#include "archive/SampleArchive.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace seatwatch;

namespace {

const QString names24 = [] {
    QStringList n;
    for (int i = 1; i <= 24; ++i)
        n.append(QStringLiteral("name%1").arg(i, 4, 10, QLatin1Char('0')));
    return n.join(' ');
}();

// Rows as the version-2 table and the later versions' view both give them, users as a sorted
// set (the view lists them in the order they came, the text in the order the report had them).
QStringList rowTexts(const QVector<ArchiveSample> &samples)
{
    QStringList rows;
    for (const ArchiveSample &s : samples)
        rows.append(QStringLiteral("%1 %2 %3 %4 %5 [%6]").arg(s.host, s.takenAt.toString(Qt::ISODate))
                        .arg(s.maxLicences).arg(s.inUse).arg(s.available).arg(s.users));
    return rows;
}

// license_daily's version-2 columns but the users' text (version 4 keeps the day's users in
// license_user_daily), which later versions keep as they were.
QStringList dailyRows(SampleArchive &archive)
{
    QSqlQuery q(archive.database());
    q.exec(QStringLiteral("SELECT host, %1, samples, sum_in_use, peak_in_use, %2, max_licences, min_available,"
                          " exhausted_hours FROM license_daily ORDER BY host, day")
               .arg(dayText(archive.dialect(), "day"), timeText(archive.dialect(), "peak_at")));
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 9; ++i)
            fields.append(q.value(i).toString());
        rows.append(fields.join('|'));
    }
    return rows;
}

int schemaVersion(SampleArchive &archive)
{
    int version = -1;
    QString error;
    readSchemaVersion(archive.database(), version, &error);
    return version;
}

// A "backend" and a "fromVersion" column: each back end from each of versions.
void addVersionRows(std::initializer_list<int> versions)
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("fromVersion");
    for (const QString &backend : ArchiveBackends::names())
        for (int version : versions)
            QTest::addRow("%s from %d", qPrintable(backend), version) << backend << version;
}

} // namespace

class TestArchiveMigration : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    // A version-2 archive as an earlier release left it: samples written at version 1,
    // roll-ups computed by the migration to 2; with version 3, migrated on to it. bigRows > 0
    // adds that many minutes of host "big" up to 3 January 01:59 (at most 3000, from 1 January
    // 00:00) with 25 users each, one of whom changes every minute (r<minute of the series % 997>).
    static constexpr int BigSeriesEnd = 2999; // 3 January 01:59, in minutes from 1 January
    bool oldArchive(ArchiveLocation &location, QString &setting, int bigRows, int version = 2)
    {
        QFETCH(QString, backend);
        QString error;
        if (!m_backends.fresh(backend, location, &error))
            return qWarning() << error, false;
        setting = backend == "sqlite" ? "sqlite:" + location.sqlitePath : m_backends.cluster().uri(location.database);
        {
            SampleArchive v1;
            if (!v1.open(location, &error, 1))
                return qWarning() << error, false;
            for (const ArchiveSample &s : knownSamples()) {
                QSqlQuery q(v1.database());
                q.prepare("INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users)"
                          " VALUES (?, ?, ?, ?, ?, ?)");
                for (const QVariant &v : {QVariant(s.host), QVariant(archiveTimeText(s.takenAt)), QVariant(s.maxLicences),
                                          QVariant(s.inUse), QVariant(s.available), QVariant(s.users)})
                    q.addBindValue(v);
                if (!q.exec())
                    return qWarning() << q.lastError().text(), false;
            }
            const QString users = QStringLiteral("'%1 r' || (i %% 997)").arg(names24).replace("%%", "%");
            const QString sql = v1.dialect() == ArchiveDialect::Sqlite
                ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %3 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                 " INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users)"
                                 " SELECT 'big', strftime('%Y-%m-%d %H:%M:%S', '2026-01-01 00:00:00', '+' || i || ' minutes'),"
                                 " 30, 25, 5, %2 FROM n").arg(BigSeriesEnd).arg(users).arg(BigSeriesEnd + 1 - bigRows)
                : QStringLiteral("INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users)"
                                 " SELECT 'big', TIMESTAMP '2026-01-01 00:00:00' + i * INTERVAL '1 minute', 30, 25, 5, %2"
                                 " FROM generate_series(%3, %1) AS i").arg(BigSeriesEnd).arg(users).arg(BigSeriesEnd + 1 - bigRows);
            QSqlQuery q(v1.database());
            if (bigRows > 0 && !q.exec(sql))
                return qWarning() << q.lastError().text(), false;
        }
        SampleArchive old;
        return old.open(location, &error, version) || (qWarning() << error, false);
    }

    static bool writeConf(const CollectorRig &rig, const QString &setting)
    {
        return rig.folder().writeFile("getLicData.conf", ("mode=simulate\nhost=lic01\narchive=" + setting + "\n").toUtf8());
    }

    // The collector started by `start` holds its migration for `seconds` after applying `version`.
    template<typename Start>
    static void withPause(int version, int seconds, Start start)
    {
        qputenv("SEATWATCH_MIGRATION_PAUSE", QByteArray::number(version) + ':' + QByteArray::number(seconds));
        start();
        qunsetenv("SEATWATCH_MIGRATION_PAUSE");
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    // From 2 and 3, from 5, whose holdings are keyed by their end, and from 7, whose holdings
    // all end at a sample.
    void migrateKeepsEveryRow_data() { addVersionRows({2, 3, 5, 7}); }
    void migrateKeepsEveryRow()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        ArchiveLocation location;
        QString setting;
        QFETCH(int, fromVersion);
        // From 1 January 22:00: three days of big, as of the other hosts.
        constexpr int BigRows = 1680;
        QVERIFY(oldArchive(location, setting, BigRows, fromVersion));
        QStringList before, daysBefore;
        QString error;
        {
            SampleArchive old;
            QVERIFY2(old.open(location, &error, fromVersion), qPrintable(error));
            before = rowTexts(archivedRows(old));
            daysBefore = dailyRows(old);
        }
        QCOMPARE(daysBefore.size(), 3 + 2 + 1); // big's three days, alpha's two, beta's one
        QCOMPARE(before.size(), knownSamples().size() + BigRows);

        // The explorer reads no version it does not know, and says what to run.
        SampleArchive reader;
        QVERIFY(!reader.openForReading(location, 0, &error));
        QVERIFY2(error.contains(QStringLiteral("schema version %1").arg(fromVersion)) && error.contains("getLicData --migrate"), qPrintable(error));

        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(writeConf(rig, setting));
        QProcess migrate;
        rig.start(migrate, {"--migrate"});
        QVERIFY(migrate.waitForFinished(120000));
        QCOMPARE(migrate.exitCode(), 0);
        QVERIFY2(migrate.readAllStandardOutput().contains(
                     QStringLiteral("migrated from schema version %1 to %2").arg(fromVersion).arg(ArchiveSchemaVersion).toUtf8()),
                 qPrintable(migrate.readAllStandardError()));

        QVERIFY2(reader.openForReading(location, 0, &error), qPrintable(error));
        QCOMPARE(schemaVersion(reader), ArchiveSchemaVersion);
        // The view is read once: it rebuilds every sample's users from the holdings.
        const QVector<ArchiveSample> rows = archivedRows(reader);
        QCOMPARE(rowTexts(rows), before);
        QCOMPARE(dailyRows(reader), daysBefore);
        // The text's users became hours: on alpha's 2 March (samples 09:00, 09:30, 10:15, period
        // 30 min) ann is in the first two, covering 30 and 45 minutes, the second with none free.
        QVector<UserTime> hours;
        QVERIFY2(reader.userHours("alpha", QDate(2026, 3, 2), QDate(2026, 3, 2), hours, &error), qPrintable(error));
        QCOMPARE(hours.first().user, QString("ann"));
        QCOMPARE(hours.first().hours, 1.25);
        QCOMPARE(hours.first().hoursNoneFree, 0.75);
        // Every host's hours per day, as its samples give them.
        for (const QString &host : QStringList{"alpha", "beta", "big"}) {
            QVector<ArchiveSample> hostRows;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(hostRows),
                         [&](const ArchiveSample &s) { return s.host == host; });
            const QDate first = hostRows.constFirst().takenAt.date(), last = hostRows.constLast().takenAt.date();
            QVERIFY2(reader.userHours(host, first, last, hours, &error), qPrintable(error));
            QCOMPARE(hours, userTimesOfSamples(hostRows, first, last));
        }
        // The writer goes on from the migrated holdings: big's last sample (3 January 01:59) lists
        // the 24 names and r8; one at 02:00 lists them and r9. The names' stretch runs on through
        // it, r8's ends at 01:59 and r9's begins.
        {
            SampleArchive writer;
            QVERIFY2(writer.open(location, &error), qPrintable(error));
            ArchiveSample next;
            next.host = "big";
            next.takenAt = QDateTime(QDate(2026, 1, 3), QTime(2, 0), Qt::UTC);
            next.maxLicences = 30;
            next.inUse = 25;
            next.available = 5;
            next.users = names24 + " r9";
            QVERIFY2(writer.store(next, &error), qPrintable(error));
        }
        const QDate third(2026, 1, 3);
        const auto stretches = [&](const QString &user) {
            QVector<HoldingInterval> holdings;
            if (!reader.userHoldings("big", third, third, user, holdings, &error))
                qWarning() << error;
            QStringList text;
            for (const HoldingInterval &iv : std::as_const(holdings))
                text << iv.start.toString("HH:mm") + "-" + iv.end.toString("HH:mm");
            return text.join(' ');
        };
        QCOMPARE(stretches("name0001"), QString("00:00-02:01"));
        QCOMPARE(stretches("name0024"), QString("00:00-02:01"));
        QCOMPARE(stretches("r8"), QString("01:59-02:00"));
        QCOMPARE(stretches("r9"), QString("02:00-02:01"));
        QVector<ArchiveSample> big = archivedRows(reader);
        big.erase(std::remove_if(big.begin(), big.end(), [](const ArchiveSample &s) { return s.host != "big"; }), big.end());
        QCOMPARE(big.constLast().users, names24 + " r9");
        QVERIFY2(reader.userHours("big", third, third, hours, &error), qPrintable(error));
        QCOMPARE(hours, userTimesOfSamples(big, third, third));
        reader.close();

        // A second run finds nothing to do; the collector then stores its sample on the newest version.
        QProcess again;
        rig.start(again, {"--migrate"});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(again.readAllStandardOutput().contains(QStringLiteral("at schema version %1 already").arg(ArchiveSchemaVersion).toUtf8()));
        QCOMPARE(rig.run(), 0);
    }

    // Version 8 archives written outside UTC hold each run's whole total as its events (every
    // run was taken for a server restart). The migration counts them again from the totals,
    // which were stored right, and the days' sums follow. lic01's denied totals: 100 at 10:00
    // (nothing to count from), 130 at 10:10 (+30), 130 at 10:20 (+0), after a restart 10 at
    // 11:00 (+10), then 15 the next morning (+5): 40 denials on the first day, 30 of them in
    // its 10 o'clock hour.
    void migrationCountsEventsAgain_data() { ArchiveBackends::addRows(); }
    void migrationCountsEventsAgain()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        const QString setting = backend == "sqlite" ? "sqlite:" + location.sqlitePath : m_backends.cluster().uri(location.database);
        const QDate first(2026, 10, 24), second(2026, 10, 25);
        const QDateTime start(QDate(2026, 10, 1), QTime(6, 0), Qt::UTC), restart(QDate(2026, 10, 24), QTime(10, 55), Qt::UTC);
        struct Row { QDate day; QTime time; qint64 total; QDateTime since; };
        const Row rows[] = {{first, QTime(10, 0), 100, start}, {first, QTime(10, 10), 130, start},
                            {first, QTime(10, 20), 130, start}, {first, QTime(11, 0), 10, restart},
                            {second, QTime(9, 0), 15, restart}};
        {
            SampleArchive v8;
            QVERIFY2(v8.open(location, &error, 8), qPrintable(error));
            for (const Row &r : rows) {
                ArchiveSample s;
                s.host = "lic01";
                s.takenAt = QDateTime(r.day, r.time, Qt::UTC);
                s.maxLicences = 20;
                s.inUse = 20;
                s.users = "ann";
                s.deniedTotal = r.total;
                s.revokedTotal = 0;
                s.countingSince = r.since;
                QVERIFY2(v8.store(s, &error), qPrintable(error));
            }
            // What the faulty writer left: every total stored as its run's events, and the days
            // summing them.
            QSqlQuery q(v8.database());
            QVERIFY(q.exec("UPDATE license_sample_rows SET denied_delta = denied_total, revoked_delta = revoked_total"));
            QVERIFY(q.exec("UPDATE license_daily SET denied = 370 WHERE host = 'lic01'"));
            QVERIFY(q.exec("UPDATE license_hourly SET denied = 360 WHERE host = 'lic01' AND denied IS NOT NULL"));
        }
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(writeConf(rig, setting));
        QProcess migrate;
        rig.start(migrate, {"--migrate"});
        QVERIFY(migrate.waitForFinished(60000));
        QCOMPARE(migrate.exitCode(), 0);

        SampleArchive reader;
        QVERIFY2(reader.openForReading(location, 0, &error), qPrintable(error));
        const auto texts = [&](const QString &sql) {
            QSqlQuery q(reader.database());
            if (!q.exec(sql))
                qWarning() << q.lastError().text();
            QStringList out;
            while (q.next())
                out << (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString())
                        + (q.record().count() > 1 ? "/" + (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString()) : QString());
            return out.join(' ');
        };
        QCOMPARE(texts("SELECT denied_delta, revoked_delta FROM license_sample_rows WHERE host = 'lic01' ORDER BY taken_at"),
                 QString("-/- 30/0 0/0 10/0 5/0"));
        QCOMPARE(texts("SELECT denied, revoked FROM license_daily WHERE host = 'lic01' ORDER BY day"), QString("40/0 5/0"));
        // The first day is complete, so its hours are kept; the latest day is read from its samples.
        QCOMPARE(texts("SELECT SUM(denied) FROM license_hourly WHERE host = 'lic01' GROUP BY hour_start ORDER BY hour_start"),
                 QString("30 10"));
        // What the explorer and the reports read: the range's denials.
        EventTotals totals;
        QVERIFY2(reader.eventTotals("lic01", first, second, totals, &error), qPrintable(error));
        QCOMPARE(totals.denied, std::optional<qint64>(45));
    }

    // The collector's first run after an upgrade migrates by itself, after storing its sample
    // in the day file and outside its run_deadline: a migration longer than the deadline
    // (held 3 s after version 3; run_deadline=2) still ends, and the run's sample is archived
    // after it.
    void firstRunMigrates_data() { ArchiveBackends::addRows(); }
    void firstRunMigrates()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        ArchiveLocation location;
        QString setting;
        constexpr int BigRows = 300;
        QVERIFY(oldArchive(location, setting, BigRows));
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(rig.folder().writeFile("getLicData.conf",
                                       ("mode=simulate\nhost=lic01\nrun_deadline=2\narchive=" + setting + "\n").toUtf8()));
        QByteArray standardError;
        int exitCode = -1;
        withPause(3, 3, [&] { exitCode = rig.run({}, &standardError); });
        QCOMPARE(exitCode, 0);
        QVERIFY2(standardError.contains("migration paused after schema version 3"), standardError.constData());
        QFile log(rig.folder().file("data/getLicData.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        const QRegularExpressionMatch took =
            QRegularExpression(QStringLiteral("migrated from schema version 2 to %1 in ([0-9.]+) s").arg(ArchiveSchemaVersion)).match(QString::fromUtf8(text));
        QVERIFY2(took.hasMatch(), text.constData());
        QVERIFY2(took.captured(1).toDouble() > 2, "the migration was quicker than the deadline: the test shows nothing");
        SampleArchive reader;
        QString error;
        QVERIFY2(reader.openForReading(location, 0, &error), qPrintable(error));
        qint64 count = 0;
        QVERIFY(reader.sampleCount(count, &error));
        QCOMPARE(count, knownSamples().size() + BigRows + 1);
    }

    // Killed inside its transaction, held after a step that rewrote rows (from 2: after 4, with
    // the holdings and per-user days written) or after the last one, just before the commit:
    // the archive stays at its version with every row (and, from 2, its users text), and the
    // next --migrate finishes the job. From 2 the migration runs every later step in its one
    // transaction.
    void killedMigration_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("fromVersion");
        QTest::addColumn<int>("pausedAfter");
        for (const QString &backend : ArchiveBackends::names()) {
            QTest::addRow("%s from 2, killed after 4", qPrintable(backend)) << backend << 2 << 4;
            QTest::addRow("%s from 3, killed before the commit", qPrintable(backend)) << backend << 3 << int(ArchiveSchemaVersion);
        }
    }
    void killedMigration()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QFETCH(int, pausedAfter);
        ArchiveLocation location;
        QString setting;
        constexpr int BigRows = 300;
        QFETCH(int, fromVersion);
        QVERIFY(oldArchive(location, setting, BigRows, fromVersion));
        QStringList before;
        QString error;
        {
            SampleArchive old;
            QVERIFY2(old.open(location, &error, fromVersion), qPrintable(error));
            before = rowTexts(archivedRows(old));
        }
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(writeConf(rig, setting));
        QProcess migrate;
        withPause(pausedAfter, 600, [&] { rig.start(migrate, {"--migrate"}); });
        QVERIFY(migrate.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += migrate.readAllStandardError()).contains("migration paused")
                                     || migrate.state() == QProcess::NotRunning, 120000);
        QVERIFY2(said.contains(QStringLiteral("paused after schema version %1").arg(pausedAfter).toUtf8()), said.constData());
        QVERIFY2(migrate.state() == QProcess::Running, "the migration ended before it could be killed");
        if (backend == "postgresql") {
            // Held inside its open transaction, which the kill leaves uncommitted.
            SampleArchive watcher;
            ArchiveLocation elsewhere;
            QVERIFY2(m_backends.fresh(backend, elsewhere, &error) && watcher.open(elsewhere, &error), qPrintable(error));
            QSqlQuery q(watcher.database());
            q.prepare("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'idle in transaction' AND datname = ?");
            q.addBindValue(location.database);
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        migrate.kill(); // SIGKILL
        QVERIFY(migrate.waitForFinished(30000));
        QCOMPARE(migrate.exitStatus(), QProcess::CrashExit);

        {
            SampleArchive after;
            if (backend == "postgresql") {
                // The server notices the lost connection and rolls its transaction back.
                QTRY_VERIFY_WITH_TIMEOUT(after.open(location, &error, fromVersion), 30000);
            } else {
                QVERIFY2(after.open(location, &error, fromVersion), qPrintable(error));
            }
            QCOMPARE(schemaVersion(after), fromVersion);
            QCOMPARE(rowTexts(archivedRows(after)), before);
        }
        QProcess again;
        rig.start(again, {"--migrate"});
        QVERIFY(again.waitForFinished(300000));
        QCOMPARE(again.exitCode(), 0);
        SampleArchive reader;
        QVERIFY2(reader.openForReading(location, 0, &error), qPrintable(error));
        QCOMPARE(schemaVersion(reader), ArchiveSchemaVersion);
        qint64 count = 0;
        QVERIFY(reader.sampleCount(count, &error));
        QCOMPARE(count, before.size());
    }
};

QTEST_GUILESS_MAIN(TestArchiveMigration)
#include "tst_archivemigration.moc"
