/*
 * Builds a sample from a parsed report and tells how many user names were lost: boundedUserList
 * caps the names licDataFromReport stores, and userListCut compares the stored list with the
 * report's.
 */
#include "collector/ReportSample.h"

#include "data/LicLineWriter.h"

namespace seatwatch {

QStringList boundedUserList(const QStringList &users, qsizetype maxBytes)
{
    QStringList kept;
    qsizetype bytes = 0;
    for (const QString &user : users) {
        // Each name after the first also pays one byte for its separating blank.
        const qsizetype add = user.toUtf8().size() + (kept.isEmpty() ? 0 : 1);
        // Stops at the first name that does not fit rather than skipping it, so order is kept:
        // with maxBytes 10, alice (5) and bob (4) fit in 9 bytes, and carl (5 more) is cut along
        // with every name after it.
        if (bytes + add > maxBytes)
            break;
        bytes += add;
        kept.append(user);
    }
    return kept;
}

LicData licDataFromReport(const LicReport &report, const QDateTime &when)
{
    LicData d;
    d.TDate = when.date().toString(QStringLiteral("MM-dd-yyyy"));
    d.TTime = when.time().toString(QStringLiteral("HH:mm"));
    d.LicHost = report.host;
    d.MaxLicense = report.maxLicenses;
    d.CurrentUsers = report.currentUsers;
    d.AvailableLicense = report.availableLicenses;
    d.ActiveUsers = boundedUserList(report.users, MaxUserListBytes).join(QLatin1Char(' '));
    // As the day file will hold it, so the alert, the metrics and the archive get the same texts.
    return sanitizeLicData(d);
}

QString userListCut(const LicReport &report, const LicData &sample)
{
    // Kept names are counted as the blanks in the stored text plus one.
    const qsizetype kept = sample.ActiveUsers.isEmpty() ? 0 : sample.ActiveUsers.count(QLatin1Char(' ')) + 1;
    if (report.skippedUsers == 0 && kept >= report.users.size())
        return QString();
    return QStringLiteral("user list cut: %1 of %2 names stored (%3 names longer than %4 bytes, %5 past the "
                          "%6-byte list limit)")
        .arg(kept)
        .arg(report.users.size() + report.skippedUsers)
        .arg(report.skippedUsers)
        .arg(MaxUserNameBytes)
        .arg(report.users.size() - kept)
        .arg(MaxUserListBytes);
}

} // namespace seatwatch
