#pragma once
// Reads the licence command's report by meaning, not by column: the host line, the three
// counts, the ACTIVE users table and the usage statistics block may be indented, spaced
// oddly and separated by any number of blank lines; unknown lines outside the user table
// are skipped. Failures come back as false plus a one-line reason; no partial result is
// ever handed out.
//
// Several licence rows: a report may hold several "Maximum / Current / Available" groups
// (one per licence row). Their counts are summed, so the sample shows the whole pool; every
// group must be complete (the three kinds must appear equally often). A user listed in
// several rows is named once, in order of first appearance. The host is the first one named.
//
// A report fails when it names no host, names one longer than MaxHostBytes (no licence host
// is), lacks one of the three counts, holds a count (or a sum) outside 0..32767, or has a row
// in the user table that is not a user row. A user name longer than MaxUserNameBytes is left
// out and counted in skippedUsers, so one absurd row cannot make a line the reader refuses.
// The work is linear in the report's length.
#include "data/LicLineWriter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace seatwatch {

struct LicReport {
    QString host;
    qint16 maxLicenses = 0;
    qint16 currentUsers = 0;
    qint16 availableLicenses = 0;
    QStringList users;
    int groups = 0;       // licence rows found
    int skippedUsers = 0; // rows whose user name was too long to keep

    // The statistics block: running totals since the licence server started. Unset when the
    // report holds no readable line for it: unknown, never 0. The lines are found by meaning,
    // in any order, with or without the block's heading.
    std::optional<qint64> deniedTotal;
    std::optional<qint64> revokedTotal;
    // Naive time the totals count from: the "since" of the denied line (else the revoked
    // line). A "Running since" line names the server's start, the same moment: it stands in
    // when the totals name no time, and gives the time of day when they name only the day
    // (midnight otherwise). Invalid when no total is known or no time could be read.
    QDateTime countingSince;

    // The LICENSES table: the earliest expiry among its rows. expiryKnown is false when no row
    // could be read; known with an invalid earliestExpiry means every row says "none". A row
    // whose expiry is in no known form (none, MM/DD/YYYY, YYYY-MM-DD, [weekday] Mon DD YYYY)
    // is left out of both and named in skipped.
    bool expiryKnown = false;
    QDate earliestExpiry;

    // What was read past in a report that is still a good sample (an unreadable statistics
    // line, an expiry in no known form), for the collector to log once per host and day.
    QStringList skipped;
};

bool parseLicReport(const QString &text, LicReport &report, QString *error);

} // namespace seatwatch
