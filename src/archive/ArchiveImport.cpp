#include "archive/ArchiveImport.h"

#include "archive/SampleArchive.h"
#include "data/LicFileReader.h"
#include "data/LicLineWriter.h"
#include "data/LineSource.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace seatwatch {

namespace {

constexpr int MaxExamples = 10;

bool reject(QString *reason, QString *detail, const QString &why, const QString &what)
{
    if (reason)
        *reason = why;
    if (detail)
        *detail = what;
    return false;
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
    static const QRegularExpression pattern(QStringLiteral("^curData(0[1-9]|1[0-2])_([1-9]|[12][0-9]|3[01])\\.txt$"));
    return pattern.match(fileName).hasMatch();
}

bool parseDayFileLine(const QString &line, ArchiveSample &sample, QString *reason, QString *detail)
{
    const QStringList f = line.split(QLatin1Char(';'));
    if (line.isEmpty())
        return reject(reason, detail, QStringLiteral("empty line"), {});
    if (f.size() < 7)
        return reject(reason, detail, QStringLiteral("fewer than seven fields"), line.left(60));
    // By hand rather than with a format string: this runs for every line of a year of files.
    const QString &d = f[0];
    const QDate day = d.size() == 10 && d.at(2) == QLatin1Char('-') && d.at(5) == QLatin1Char('-')
                          && decimalDigits(d, 6, 4) >= 0
        ? QDate(decimalDigits(d, 6, 4), decimalDigits(d, 0, 2), decimalDigits(d, 3, 2))
        : QDate();
    if (!day.isValid())
        return reject(reason, detail, QStringLiteral("date is not mm-dd-yyyy"), f[0].left(40));
    const QString &t = f[1];
    const QTime time = t.size() == 5 && t.at(2) == QLatin1Char(':') ? QTime(decimalDigits(t, 0, 2), decimalDigits(t, 3, 2))
                                                                   : QTime();
    if (!time.isValid())
        return reject(reason, detail, QStringLiteral("time is not HH:MM"), f[1].left(40));
    if (f[2].isEmpty())
        return reject(reason, detail, QStringLiteral("no licence host"), {});
    qint16 counts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        ErrorInfo e;
        if (!parseCount(f[3 + i], counts[i], e))
            return reject(reason, detail, QStringLiteral("count is not a number in -32768..32767"), f[3 + i].left(40));
    }
    // Cleaned as the collector writes them (a NUL or ESC becomes a blank), so one odd byte
    // neither differs from what every other reader shows nor makes a database refuse the day.
    sample.host = sanitizeLicText(f[2]);
    sample.takenAt = naiveTime(day, time);
    sample.maxLicences = counts[0];
    sample.inUse = counts[1];
    sample.available = counts[2];
    sample.users = sanitizeLicText(f[6]);
    return true;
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
        ArchiveSample s;
        if (parseDayFileLine(decodeLine(bytes.toByteArray()), s, &reason, &detail))
            samples.append(s);
        else
            report.skip(fileName, number, reason, detail);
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
    // About a month of day files per transaction: few commits, and a failure loses little.
    constexpr qsizetype SamplesPerTransaction = 8000;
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
    const QStringList names = dir.entryList(QDir::Files | QDir::System, QDir::Name);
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
        if (pending.size() >= SamplesPerTransaction && !store())
            return false;
    }
    return store();
}

} // namespace seatwatch
