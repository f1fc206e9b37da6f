#pragma once
// Keeps the collector's files below the program's folder: appends samples to the day files
// and keeps the month files' day lines up to date. Both happen under one lock on the data
// folder (data/getLicData.lock), so collectors started together never tear, interleave or
// lose a line, and never rewrite a month file over each other. Each line goes out in one
// write call and is synced to the disk before a store reports success. Failures come back as
// false plus a reason with the system's text; a failed append leaves the day file byte for
// byte as it was, a failed rewrite leaves the old file.
#include "data/ProgramFolder.h"
#include "data/oxLicenseTypes.h"
#include "util/RunDeadline.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

namespace seatwatch {

// Appends bytes to fileName (created if missing) in one write call and syncs it. Should the
// file not end with a line end (a torn last line), a CR LF goes first, so the new line stays
// whole; a last line ended by a bare LF (which the reader does not take as a line end) gets
// that LF turned into CR LF. A failed write is undone, leaving the file as it was. Callers
// hold the data folder's lock.
bool appendWhole(const QString &fileName, const QByteArray &bytes, QString *error);

class SampleStore {
public:
    explicit SampleStore(ProgramFolder programFolder, int lockTimeoutMs = 10000);

    // The lock waits at most what this deadline has left, when that is less than its own timeout.
    void setDeadline(const RunDeadline &deadline) { m_deadline = deadline; }

    // One sample for day: appended to the day file; the month line is raised to it if it
    // has more licences in use than the day's peak so far. thenUnderLock runs after a stored
    // sample, still under the lock, for state kept beside the samples (the alert state).
    bool appendSample(const QDate &day, const LicData &sample, QString *error,
                      const std::function<void()> &thenUnderLock = {});

    // Writes the day file anew (temp file, sync and rename) with samples, and sets the month line
    // to their peak. Used to invent history for the demo.
    bool replaceDay(const QDate &day, const LicTable &samples, QString *error);
    // What the last appendSample moved out of the way, for the log; empty when nothing. A day
    // file's name has no year: when today's file holds samples of an earlier year (its first
    // line says so), it is moved to data/<yyyy>/ under the same name (or with "-2", "-3" ...
    // when that is taken) before the new sample is written, so no two years mix in one file.
    QString movedEarlierYear() const { return m_moved; }

private:
    bool prepareFolders(QString *error) const;
    bool moveEarlierYear(const QDate &day, QString *error);

    ProgramFolder m_programFolder;
    int m_lockTimeoutMs;
    RunDeadline m_deadline;
    QString m_moved;
};

} // namespace seatwatch
