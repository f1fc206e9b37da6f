// Days written whole in bulk (an import into days the archive has no sample of: COPY on
// PostgreSQL, multi-row INSERTs on SQLite) give every table the rows the sample-by-sample
// writer gives, user names that look like COPY's escapes or markers arrive as they were, and a
// row the database rejects half way leaves the archive as it was.
#include "ArchiveBackends.h"

#include "archive/ArchiveImport.h"
#include "archive/BulkCopy.h"
#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>

using namespace seatwatch;

namespace {

const QStringList Tables{QStringLiteral("license_sample_rows"), QStringLiteral("license_holdings"),
                         QStringLiteral("license_daily"), QStringLiteral("license_user_daily"),
                         QStringLiteral("license_hourly")};

// Names COPY's text format would misread unescaped: a backslash before a letter, its NULL
// marker, its old end-of-data line, a quote and letters beyond ASCII.
const QStringList OddNames{QStringLiteral("anna"),    QStringLiteral("dom\\ann"), QStringLiteral("\\N"),
                           QStringLiteral("o'brien"), QStringLiteral("m\u00fcller"), QStringLiteral("x\\ty"),
                           QStringLiteral("\\."),     QStringLiteral("bert")};

// Three days of two hosts: licsrv01 every 10 minutes around the clock (so across both
// midnights) with two hours missing on the second day, licsrv02 every 15 minutes in office
// hours; users come and go, some samples have no licence free.
QVector<ArchiveSample> fixtureSamples()
{
    QVector<ArchiveSample> samples;
    const QDateTime start = naiveTime(QDate(2026, 3, 1), QTime(0, 0));
    for (int minute = 0; minute < 3 * 1440; minute += 5) {
        const QDateTime at = start.addSecs(60LL * minute);
        const int dayMinute = minute % 1440;
        const bool gap = minute / 1440 == 1 && dayMinute >= 600 && dayMinute < 720;
        for (int host = 0; host < 2; ++host) {
            if (host == 0 ? (minute % 10 != 0 || gap) : (minute % 15 != 0 || dayMinute < 480 || dayMinute >= 1080))
                continue;
            QStringList users;
            for (int i = 0; i < OddNames.size(); ++i)
                if ((minute / (20 + 10 * i) + i + host) % 3 != 0)
                    users.append(OddNames[i]);
            ArchiveSample s;
            s.host = host == 0 ? QStringLiteral("licsrv01") : QStringLiteral("licsrv02");
            s.takenAt = at;
            s.maxLicences = 6;
            s.inUse = int(qMin<qsizetype>(users.size(), 6));
            s.available = s.maxLicences - s.inUse;
            s.users = users.join(QLatin1Char(' '));
            samples.append(s);
        }
    }
    return samples;
}

// The samples as day files in folder, one per day, as the collector writes them.
bool writeDayFiles(const QString &folder, const QVector<ArchiveSample> &samples)
{
    QDir().mkpath(folder);
    for (const ArchiveSample &s : samples) {
        QFile file(QDir(folder).filePath(QFileInfo(ProgramFolder(folder).dayFile(s.takenAt.date())).fileName()));
        if (!file.open(QIODevice::Append)
            || file.write(QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                              .arg(s.takenAt.date().toString(QStringLiteral("MM-dd-yyyy")),
                                   s.takenAt.time().toString(QStringLiteral("HH:mm")), s.host)
                              .arg(s.maxLicences).arg(s.inUse).arg(s.available).arg(s.users).toUtf8()) < 0
            || !file.flush())
            return false;
    }
    return true;
}

// Every row of every table, each as its values' text, sorted.
QMap<QString, QStringList> tableRows(SampleArchive &archive)
{
    QMap<QString, QStringList> tables;
    for (const QString &table : Tables) {
        QSqlQuery q(archive.database());
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            tables[table] = QStringList{QStringLiteral("cannot read: ") + q.lastError().text()};
        QStringList &rows = tables[table];
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            rows.append(fields.join(QLatin1Char('|')));
        }
        rows.sort();
    }
    return tables;
}

void compareTables(const QMap<QString, QStringList> &actual, const QMap<QString, QStringList> &expected)
{
    for (const QString &table : Tables) {
        const QStringList &a = actual.value(table), &e = expected.value(table);
        for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
            QVERIFY2(a[i] == e[i], qPrintable(QStringLiteral("%1 row %2:\n  got      %3\n  expected %4").arg(table).arg(i).arg(a[i], e[i])));
        QVERIFY2(a.size() == e.size(), qPrintable(QStringLiteral("%1: %2 rows, expected %3").arg(table).arg(a.size()).arg(e.size())));
    }
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The distinct user names of a table, sorted.
QStringList storedNames(SampleArchive &archive, const QString &table)
{
    QSqlQuery q(archive.database());
    QStringList names;
    if (!q.exec(QStringLiteral("SELECT DISTINCT user_name FROM %1").arg(table)))
        return {QStringLiteral("cannot read: ") + q.lastError().text()};
    while (q.next())
        names.append(q.value(0).toString());
    return sorted(names);
}

// The rejecting rule a test plants: a holding of user "rejectme" fails its statement.
bool plantRejection(SampleArchive &archive, QString *error)
{
    QSqlQuery q(archive.database());
    const QString sql = archive.dialect() == ArchiveDialect::Postgres
        ? QStringLiteral("ALTER TABLE license_holdings ADD CONSTRAINT planted CHECK (user_name <> 'rejectme')")
        : QStringLiteral("CREATE TRIGGER planted BEFORE INSERT ON license_holdings WHEN NEW.user_name = 'rejectme'"
                         " BEGIN SELECT RAISE(ABORT, 'planted rejection'); END");
    if (!q.exec(sql))
        *error = q.lastError().text();
    return error->isEmpty();
}

} // namespace

class TestBulkImport : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    bool openFresh(const QString &backend, SampleArchive &archive, QString *error)
    {
        ArchiveLocation location;
        return m_backends.fresh(backend, location, error) && archive.open(location, error);
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void copyRowsAreEscaped()
    {
        QByteArray out;
        const QVariantList row{QStringLiteral("a\tb\\c\nd\re"), QVariant(QMetaType(QMetaType::LongLong)), 42,
                               qlonglong(-7), QStringLiteral(""), QStringLiteral("\\N")};
        appendCopyRow(out, row.constData(), row.size());
        QCOMPARE(out, QByteArray("a\\tb\\\\c\\nd\\re\t\\N\t42\t-7\t\t\\\\N\n"));
    }

    // An import into an empty archive writes days whole in bulk, and so does one day a batch
    // from the last day back (each day new, before the ones stored); one sample at a time is the
    // collector's way, and a second batch into days that have samples rewrites them: all must
    // leave the same rows in every table.
    void importEqualsSampleBySample_data() { ArchiveBackends::addRows(); }
    void importEqualsSampleBySample()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        const QVector<ArchiveSample> samples = fixtureSamples();
        const QString folder = QDir(m_backends.folder()).filePath(QStringLiteral("days-") + backend);
        QVERIFY(writeDayFiles(folder, samples));
        QString error;

        SampleArchive imported, oneByOne, backwards, interleaved;
        QVERIFY2(openFresh(backend, imported, &error) && openFresh(backend, oneByOne, &error)
                     && openFresh(backend, backwards, &error) && openFresh(backend, interleaved, &error),
                 qPrintable(error));
        ImportReport report;
        QVERIFY2(importDayFiles(imported, folder, report, &error), qPrintable(error));
        QCOMPARE(report.samples, qint64(samples.size()));
        QCOMPARE(report.skippedLines, 0);
        for (const ArchiveSample &s : samples)
            QVERIFY2(oneByOne.store(s, &error), qPrintable(error));
        for (int day = 2; day >= 0; --day) {
            QVector<ArchiveSample> batch;
            std::copy_if(samples.begin(), samples.end(), std::back_inserter(batch),
                         [day](const ArchiveSample &s) { return s.takenAt.date() == QDate(2026, 3, 1 + day); });
            QVERIFY2(backwards.storeBatch(batch, &error), qPrintable(error));
        }

        // Every other sample, then the rest into days that have samples: the rewriting way.
        for (int half = 0; half < 2; ++half) {
            QVector<ArchiveSample> batch;
            for (qsizetype i = half; i < samples.size(); i += 2)
                batch.append(samples[i]);
            QVERIFY2(interleaved.storeBatch(batch, &error), qPrintable(error));
        }

        const QMap<QString, QStringList> expected = tableRows(oneByOne);
        for (const QString &table : Tables)
            QVERIFY2(!expected.value(table).isEmpty(), qPrintable(table + QStringLiteral(" is empty")));
        compareTables(tableRows(imported), expected);
        compareTables(tableRows(backwards), expected);
        compareTables(tableRows(interleaved), expected);
        // The odd names arrived as they were.
        QCOMPARE(storedNames(imported, QStringLiteral("license_holdings")), sorted(OddNames));
        // A second import changes nothing.
        QVERIFY2(importDayFiles(imported, folder, report, &error), qPrintable(error));
        compareTables(tableRows(imported), expected);
    }

    // Names a day file cannot hold (the collector turns control characters into blanks) but a
    // writer may pass: a tab, a newline, a carriage return.
    void controlCharactersInNames_data() { ArchiveBackends::addRows(); }
    void controlCharactersInNames()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QString error;
        SampleArchive archive;
        QVERIFY2(openFresh(backend, archive, &error), qPrintable(error));
        const QStringList names{QStringLiteral("tab\there"), QStringLiteral("two\nlines"), QStringLiteral("cr\rname")};
        QVector<ArchiveSample> samples;
        for (int m = 0; m < 200; ++m) { // enough rows for COPY rather than one INSERT
            ArchiveSample s;
            s.host = QStringLiteral("licsrv01");
            s.takenAt = naiveTime(QDate(2026, 3, 1 + m / 100), QTime(8, 0)).addSecs(60LL * (m % 100));
            s.maxLicences = 3;
            s.inUse = 3;
            s.users = names.at(m % 3) + QStringLiteral(" ") + names.at((m + 1) % 3);
            samples.append(s);
        }
        QVERIFY2(archive.storeBatch(samples, &error), qPrintable(error));
        for (const QString &table : {QStringLiteral("license_holdings"), QStringLiteral("license_user_daily")})
            QCOMPARE(storedNames(archive, table), sorted(names));
    }

    // A holding the database rejects, after the batch's samples went in: the whole batch is
    // rolled back, the days stored before it stay, and the import stops with the reason.
    void rejectedRowLeavesTheArchiveAsItWas_data() { ArchiveBackends::addRows(); }
    void rejectedRowLeavesTheArchiveAsItWas()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QString error;
        SampleArchive archive;
        QVERIFY2(openFresh(backend, archive, &error), qPrintable(error));
        QVector<ArchiveSample> samples = fixtureSamples();
        QVector<ArchiveSample> firstDay, later;
        for (ArchiveSample &s : samples) {
            if (s.takenAt.date() == QDate(2026, 3, 3) && s.takenAt.time() >= QTime(12, 0) && s.host == QLatin1String("licsrv01"))
                s.users += QStringLiteral(" rejectme");
            (s.takenAt.date() == QDate(2026, 3, 1) ? firstDay : later).append(s);
        }
        QVERIFY2(archive.storeBatch(firstDay, &error), qPrintable(error));
        QVERIFY2(plantRejection(archive, &error), qPrintable(error));
        const QMap<QString, QStringList> before = tableRows(archive);

        QVERIFY(!archive.storeBatch(later, &error));
        QVERIFY2(error.contains(QStringLiteral("licence holdings")), qPrintable(error));
        compareTables(tableRows(archive), before);

        // The same through the import of day files: it stops with the reason, nothing of it stays.
        const QString folder = QDir(m_backends.folder()).filePath(QStringLiteral("rejected-") + backend);
        QVERIFY(writeDayFiles(folder, later));
        ImportReport report;
        QVERIFY(!importDayFiles(archive, folder, report, &error));
        QVERIFY2(error.startsWith(QStringLiteral("cannot import the day files")), qPrintable(error));
        compareTables(tableRows(archive), before);
        // The archive still takes writes afterwards: the failed copy left the connection usable.
        QVERIFY2(archive.storeBatch(later.mid(0, 10), &error), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestBulkImport)
#include "tst_bulkimport.moc"
