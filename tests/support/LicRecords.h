/*
 * licRecord fills a LicData field by field from its arguments, and the toString specialisation
 * below lets a failed QCOMPARE of two LicData values print each one.
 */
#pragma once
// Building sample records in one line, and printing them readably when a comparison fails.
#include "data/oxLicenseTypes.h"

#include <QTest>

inline seatwatch::LicData licRecord(const QString &date, const QString &time, const QString &host, qint16 max,
                                    qint16 cur, qint16 avail, const QString &users)
{
    seatwatch::LicData d;
    d.TDate = date;
    d.TTime = time;
    d.LicHost = host;
    d.MaxLicense = max;
    d.CurrentUsers = cur;
    d.AvailableLicense = avail;
    d.ActiveUsers = users;
    return d;
}

namespace QTest {
template <> inline char *toString(const seatwatch::LicData &d)
{
    // qstrdup gives Qt Test a heap copy, which Qt Test frees after printing. Fields keep
    // licRecord's argument order: max 10, cur 4, avail 6 print as the fourth to sixth
    // bar-separated fields.
    return qstrdup(QStringLiteral("{%1|%2|%3|%4|%5|%6|%7}")
                       .arg(d.TDate, d.TTime, d.LicHost)
                       .arg(d.MaxLicense)
                       .arg(d.CurrentUsers)
                       .arg(d.AvailableLicense)
                       .arg(d.ActiveUsers)
                       .toUtf8()
                       .constData());
}
} // namespace QTest
