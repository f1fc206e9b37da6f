#pragma once
// Reads day files (curData<MM>_<d>.txt, or curData<MM>_<d>-<n>.txt) into the archive, held to
// the live collector's bounds on names (see readDayFile); the year of each sample comes from
// the date inside its line. Files are read line by line, by month and day, and stored about a
// month's files per transaction (a longer file is split; days the archive has no sample of go
// in whole and in bulk), and samples replace those of the same host and minute,
// so importing twice gives the same rows. Lines that are no sample are skipped and counted by
// reason; a file that cannot be read (or is no regular file) is skipped with its reason and the
// rest imported. A failure to store stops the import with a reason; the transactions before it
// stay, and running again completes the rest.
#include "archive/ArchiveTypes.h"
#include "data/oxLicenseTypes.h"

#include <QMap>

#include <functional>

class QIODevice;

namespace seatwatch {

class SampleArchive;

struct ImportReport {
    int files = 0;
    qint64 samples = 0;
    qint64 skippedLines = 0;
    QMap<QString, int> skippedByReason;
    QStringList skippedExamples; // "curData12_5.txt line 4: bad count \"x\"", the first few
    int skippedFiles = 0;
    QStringList skippedFileReasons; // "curData12_5.txt: Permission denied", the first few
    qint64 skippedUsers = 0;        // names longer than a live sample can hold, left out of theirs

    void skip(const QString &fileName, int line, const QString &reason, const QString &detail);
    void skipFile(const QString &fileName, const QString &reason);
    // What --import prints: the counts, then one line per reason.
    QString text() const;
};

bool isDayFileName(const QString &fileName);

// A sample line's record as the archive keeps it; false when its date or time is not the day
// file's (which parseSampleLine has checked for a line it took).
bool archiveSample(const LicData &line, ArchiveSample &sample);

// One day-file line as an archived sample: false plus a short reason when it is none, by the
// rule every tool shares (parseSampleLine).
bool parseDayFileLine(const QString &line, ArchiveSample &sample, QString *reason, QString *detail = nullptr);

// The samples of one day file's content; skipped lines go into report under fileName, among
// them a line naming a host longer than MaxHostBytes; a user name longer than MaxUserNameBytes
// is left out of its sample and counted in report.skippedUsers. With
// whenFull, it is called whenever samples holds batchSize or more (to store and clear them);
// its false stops the read with false and whatever error whenFull set.
bool readDayFile(QIODevice &device, const QString &fileName, QVector<ArchiveSample> &samples, ImportReport &report,
                 QString *error, const std::function<bool()> &whenFull = {}, qsizetype batchSize = 0);

// Every day file directly in folder, by month and day.
bool importDayFiles(SampleArchive &archive, const QString &folder, ImportReport &report, QString *error);

} // namespace seatwatch
