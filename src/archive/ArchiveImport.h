#pragma once
// Reads day files (curData<MM>_<d>.txt) into the archive; the year of each sample comes from
// the date inside its line. Whole files go in together, a few weeks' worth per transaction,
// and samples replace those of the same host and minute, so importing twice gives the same
// rows. Lines that are no sample are skipped and counted by reason. A file that cannot be read
// or stored stops the import with a reason; the transactions before it stay, and running
// again completes the rest.
#include "archive/ArchiveTypes.h"

#include <QMap>

class QIODevice;

namespace seatwatch {

class SampleArchive;

struct ImportReport {
    int files = 0;
    qint64 samples = 0;
    qint64 skippedLines = 0;
    QMap<QString, int> skippedByReason;
    QStringList skippedExamples; // "curData12_5.txt line 4: bad count \"x\"", the first few

    void skip(const QString &fileName, int line, const QString &reason, const QString &detail);
    // What --import prints: the counts, then one line per reason.
    QString text() const;
};

bool isDayFileName(const QString &fileName);

// One day-file line as an archived sample: false plus a short reason when it is none. Host
// and users come cleaned as sanitizeLicText writes them.
bool parseDayFileLine(const QString &line, ArchiveSample &sample, QString *reason, QString *detail = nullptr);

// The samples of one day file's content; skipped lines go into report under fileName.
bool readDayFile(QIODevice &device, const QString &fileName, QVector<ArchiveSample> &samples, ImportReport &report,
                 QString *error);

// Every day file directly in folder, in name order.
bool importDayFiles(SampleArchive &archive, const QString &folder, ImportReport &report, QString *error);

} // namespace seatwatch
