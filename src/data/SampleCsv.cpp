#include "data/SampleCsv.h"

namespace seatwatch {

namespace {
const QByteArray kRowEnd = QByteArrayLiteral("\r\n");
} // namespace

QByteArray csvHeader()
{
    return QByteArrayLiteral("date,time,host,max,in_use,available,users");
}

QString csvField(const QString &text)
{
    // A spreadsheet takes a cell starting with one of these as a formula, and these files are
    // mailed to managers: such a cell starts with an apostrophe, which shows it as text.
    const bool formula = !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
    const bool quote = formula || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote)
        return text;
    QString doubled = formula ? QLatin1Char('\'') + text : text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray exportCsv(const LicTable &samples)
{
    QByteArray out = csvHeader() + kRowEnd;
    for (const LicData &d : samples) {
        const QString row = csvField(d.TDate) + QLatin1Char(',') + csvField(d.TTime) + QLatin1Char(',')
            + csvField(d.LicHost) + QLatin1Char(',') + QString::number(d.MaxLicense) + QLatin1Char(',')
            + QString::number(d.CurrentUsers) + QLatin1Char(',') + QString::number(d.AvailableLicense)
            + QLatin1Char(',') + csvField(d.ActiveUsers);
        out += row.toUtf8() + kRowEnd;
    }
    return out;
}

} // namespace seatwatch
