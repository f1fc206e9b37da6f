/*
 * Builds the UNDEF marker sample, compares samples field by field, and fills a whole table with
 * the marker on request.
 */
#include "data/oxLicenseTypes.h"

namespace seatwatch {

LicData LicData::reset()
{
    const QString undef = QStringLiteral("UNDEF");
    LicData d;
    // The counts keep their default 0 from the LicData declaration.
    d.TDate = d.TTime = d.LicHost = d.ActiveUsers = undef;
    return d;
}

bool LicData::operator==(const LicData &o) const
{
    return TDate == o.TDate && TTime == o.TTime && LicHost == o.LicHost && MaxLicense == o.MaxLicense
        && CurrentUsers == o.CurrentUsers && AvailableLicense == o.AvailableLicense
        && ActiveUsers == o.ActiveUsers;
}

void initGlobLicData(LicTable &table, bool reset)
{
    if (!reset)
        return;
    const LicData undef = LicData::reset();
    for (LicData &d : table)
        d = undef;
}

} // namespace seatwatch
