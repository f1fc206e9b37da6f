#include "collector/MonthFile.h"

#include "data/LicLineWriter.h"
#include "data/SampleLine.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"

namespace seatwatch {

namespace {

const QString dateFormat = QStringLiteral("MM-dd-yyyy");

QDate lineDay(const QByteArray &line)
{
    const qsizetype sep = line.indexOf(';');
    return sampleLineDate(QString::fromLatin1(line.left(sep < 0 ? line.size() : sep)));
}

// Whether the day's line holds a sample (as this file writes them) with at least inUse licences
// in use; a line that is no sample is the day's line all the same, and is replaced.
bool holdsAtLeast(const QByteArray &line, int inUse)
{
    LicData d;
    return parseSampleLine(line, d, nullptr, nullptr, SampleLineKind::MonthFile) && d.CurrentUsers >= inUse;
}

} // namespace

LicData monthRecord(const LicData &peak, const QDate &day)
{
    LicData d = peak;
    d.TDate = day.toString(dateFormat);
    d.TTime = day.toString(QStringLiteral("MM-dd")) + QLatin1Char(' ') + peak.TTime;
    return d;
}

LicData peakSample(const LicTable &samples)
{
    if (samples.isEmpty())
        return LicData::reset();
    const LicData *best = &samples.front();
    for (const LicData &d : samples) {
        if (d.CurrentUsers > best->CurrentUsers)
            best = &d;
    }
    return *best;
}

QByteArray mergeMonthLine(const QByteArray &old, const QDate &day, const LicData &sample, MonthUpdate mode)
{
    // CR LF, a lone CR (the reader's line ends) and a lone LF (a hand edit) each end a
    // line, so no day's line can swallow another's.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old[i] != '\r' && old[i] != '\n')
            continue;
        lines.append(old.mid(start, i - start));
        if (old[i] == '\r' && i + 1 < old.size() && old[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < old.size())
        lines.append(old.mid(start));

    const QByteArray newLine = formatLicLine(monthRecord(sample, day)).chopped(2);
    qsizetype insertAt = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QDate d = lineDay(lines[i]);
        if (d == day) {
            if (mode == MonthUpdate::KeepHigher && holdsAtLeast(lines[i], sample.CurrentUsers))
                return old;
            if (lines[i] == newLine)
                return old;
            lines[i] = newLine;
            insertAt = -1;
            break;
        }
        if (d.isValid() && d > day && insertAt == lines.size())
            insertAt = i;
    }
    if (insertAt >= 0)
        lines.insert(insertAt, newLine);

    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + "\r\n";
    return out;
}

bool updateMonthFile(const QString &fileName, const QDate &day, const LicData &sample, MonthUpdate mode,
                     QString *error)
{
    QByteArray old;
    bool existed = false;
    if (!readWholeFile(fileName, old, &existed, error))
        return false; // never rewrite a month from part of it
    const QByteArray merged = mergeMonthLine(old, day, sample, mode);
    if (merged == old && existed)
        return true;

    return replaceFileDurably(fileName, merged, error);
}

} // namespace seatwatch
