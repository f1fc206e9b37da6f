#include "archive/ArchiveImport.h"

#include "archive/SampleArchive.h"
#include "data/LicLineWriter.h"
#include "data/LineSource.h"
#include "data/SampleLine.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace seatwatch {

namespace {

constexpr int MaxExamples = 10;

// What the collector would have kept of the sample: a report naming a longer host is refused,
// a longer user name is left out (and counted) with the rest of the sample kept. So a file
// brought from elsewhere cannot put into the archive what no live sample could.
bool withinLiveBounds(ArchiveSample &s, ImportReport &report)
{
    if (s.host.toUtf8().size() > MaxHostBytes)
        return false;
    if (s.users.size() <= MaxUserNameBytes / 3) // no name in it can be longer: the usual line
        return true;
    QStringList kept;
    const QStringList users = s.users.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &user : users) {
        if (user.toUtf8().size() > MaxUserNameBytes)
            ++report.skippedUsers;
        else
            kept.append(user);
    }
    if (kept.size() < users.size())
        s.users = kept.join(QLatin1Char(' '));
    return true;
}

} // namespace

void ImportReport::skip(const QString &fileName, int line, const QString &reason, const QString &detail)
{
    ++skippedLines;
    ++skippedByReason[reason];
    if (skippedExamples.size() < MaxExamples)
        skippedExamples.append(QStringLiteral("%1 line %2: %3%4")
                                   .arg(fileName).arg(line).arg(reason,
                                        detail.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(detail)));
}

void ImportReport::skipFile(const QString &fileName, const QString &reason)
{
    if (skippedFiles++ < MaxExamples)
        skippedFileReasons.append(QStringLiteral("%1: %2").arg(fileName, reason));
}

QString ImportReport::text() const
{
    QString t = QStringLiteral("imported %1 sample(s) from %2 file(s); skipped %3 line(s)")
                    .arg(samples).arg(files).arg(skippedLines);
    if (skippedFiles > 0)
        t += QStringLiteral(" and %1 unreadable file(s)").arg(skippedFiles);
    if (skippedUsers > 0)
        t += QStringLiteral("; left out %1 user name(s) longer than %2 bytes").arg(skippedUsers).arg(MaxUserNameBytes);
    for (const QString &file : skippedFileReasons)
        t += QStringLiteral("\n  skipped ") + file;
    for (auto it = skippedByReason.cbegin(); it != skippedByReason.cend(); ++it)
        t += QStringLiteral("\n  %1 line(s): %2").arg(it.value()).arg(it.key());
    for (const QString &example : skippedExamples)
        t += QStringLiteral("\n  e.g. ") + example;
    return t;
}

bool isDayFileName(const QString &fileName)
{
    // "-2", "-3" ...: a second file of one day and year, which moving an earlier year's day file
    // out of the way names rather than overwrite one already there.
    static const QRegularExpression pattern(
        QStringLiteral("^curData(0[1-9]|1[0-2])_([1-9]|[12][0-9]|3[01])(-[1-9][0-9]{0,8})?\\.txt$"));
    return pattern.match(fileName).hasMatch();
}

bool archiveSample(const LicData &d, ArchiveSample &sample)
{
    const QDate day = sampleLineDate(d.TDate);
    const QTime time = sampleLineTime(d.TTime);
    if (!day.isValid() || !time.isValid())
        return false;
    sample.host = d.LicHost;
    sample.takenAt = naiveTime(day, time);
    sample.maxLicences = d.MaxLicense;
    sample.inUse = d.CurrentUsers;
    sample.available = d.AvailableLicense;
    sample.users = d.ActiveUsers;
    return true;
}

bool parseDayFileLine(const QString &line, ArchiveSample &sample, QString *reason, QString *detail)
{
    LicData d;
    return parseSampleLine(QStringView(line), d, reason, detail) && archiveSample(d, sample);
}

bool readDayFile(QIODevice &device, const QString &fileName, QVector<ArchiveSample> &samples, ImportReport &report,
                 QString *error, const std::function<bool()> &whenFull, qsizetype batchSize)
{
    LineSource lines(device);
    QByteArrayView bytes;
    int number = 0;
    QString reason, detail;
    while (lines.next(bytes)) {
        ++number;
        LicData d;
        ArchiveSample s;
        if (!parseSampleLine(bytes, d, &reason, &detail) || !archiveSample(d, s))
            report.skip(fileName, number, reason, detail);
        else if (!withinLiveBounds(s, report))
            report.skip(fileName, number, QStringLiteral("licence host longer than %1 bytes").arg(MaxHostBytes),
                        s.host.left(40) + QStringLiteral("..."));
        else
            samples.append(s);
        if (whenFull && samples.size() >= batchSize && !whenFull())
            return false;
    }
    if (lines.failed()) {
        if (error)
            *error = QStringLiteral("cannot read %1 after line %2: %3").arg(fileName).arg(number).arg(lines.errorString());
        return false;
    }
    return true;
}

bool importDayFiles(SampleArchive &archive, const QString &folder, ImportReport &report, QString *error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // About a month of day files per transaction (fewer when they are long): few commits, and a
    // failure loses little.
    constexpr qsizetype SamplesPerTransaction = 50000;
    constexpr int FilesPerTransaction = 31;
    QVector<ArchiveSample> pending;
    int pendingFiles = 0;
    bool storeFailed = false;
    auto store = [&]() {
        QString reason;
        if (!pending.isEmpty() && !archive.storeBatch(pending, &reason)) {
            if (error)
                *error = QStringLiteral("cannot import the day files of %1: %2")
                             .arg(QDir::toNativeSeparators(folder), reason);
            storeFailed = true;
            return false;
        }
        report.files += pendingFiles;
        report.samples += pending.size();
        pending.clear();
        pendingFiles = 0;
        return true;
    };
    // System entries too: a FIFO or a link with a day file's name is reported, not passed over.
    QStringList names = dir.entryList(QDir::Files | QDir::System, QDir::Name);
    // In calendar order (curData01_2 before curData01_10), so that each batch mostly follows the
    // one before and the days come in the order they were sampled.
    auto monthDay = [](const QString &name) {
        const QStringView rest = QStringView(name).mid(10).chopped(4); // "5" or "5-2"
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        const qint64 n = dash < 0 ? 1 : rest.mid(dash + 1).toLongLong();
        return (name.mid(7, 2).toInt() * 100 + rest.left(dash < 0 ? rest.size() : dash).toInt()) * 10000000000LL + n;
    };
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const bool dayA = isDayFileName(a), dayB = isDayFileName(b);
        return dayA && dayB ? monthDay(a) < monthDay(b) : dayA > dayB;
    });
    for (const QString &name : names) {
        if (!isDayFileName(name))
            continue;
        QFile file;
        QString reason;
        if (!openRegularFile(file, dir.filePath(name), QIODevice::ReadOnly, &reason)) {
            report.skipFile(name, reason);
            continue;
        }
        // Stored in batches while it is read, so a file of millions of lines needs no more memory
        // than this; larger than a transaction's worth, as storing keeps one sample per host and
        // minute and so such a file mostly repeats rows.
        constexpr qsizetype SamplesInMemory = 64 * 1024;
        if (!readDayFile(file, name, pending, report, &reason, store, SamplesInMemory)) {
            if (storeFailed)
                return false;
            report.skipFile(name, reason); // what was read before the failure is kept
            continue;
        }
        ++pendingFiles;
        if ((pending.size() >= SamplesPerTransaction || pendingFiles >= FilesPerTransaction) && !store())
            return false;
    }
    if (!store())
        return false;
    // The samples are in whatever this says; a query planned without statistics is only slower.
    archive.refreshStatistics(nullptr);
    return true;
}

} // namespace seatwatch
