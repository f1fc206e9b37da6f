#include "data/BarDetail.h"

namespace seatwatch {

QString buildBarDetail(int series, const LicData &d)
{
    const QString gap = QStringLiteral("   ");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Series=") + QString::number(series) + gap + QStringLiteral("Date=") + d.TDate + gap
        + QStringLiteral("Time=") + d.TTime + crlf + QStringLiteral("Licenses: ") + QStringLiteral("Used=")
        + QString::number(d.CurrentUsers) + gap + QStringLiteral("Max=") + QString::number(d.MaxLicense) + gap
        + QStringLiteral("Available=") + QString::number(d.AvailableLicense) + crlf
        + QStringLiteral("Active Users List: ") + crlf + d.ActiveUsers;
}

std::optional<QString> barDetailFor(int series, const LicTable &table)
{
    // In full int width: a 16-bit index would wrap series 65537 round onto sample 0.
    const qint64 index = qint64(series) - 1;
    if (index < 0 || index >= table.size())
        return std::nullopt;
    return buildBarDetail(series, table[index]);
}

} // namespace seatwatch
