/*
 * Formats a CapacityAnswer as indented JSON or as labelled text lines followed by the sizes table,
 * and maps a format name to the Format enum. Both formats use the answer's sentence() and note(),
 * so they share the same wording. json() rounds hours to hundredths and writes absent dates as
 * null, while text() prints them as "none".
 */
#include "planning/CapacityAnswerFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace seatwatch {

namespace CapacityAnswerFormat {

namespace {

double hundredths(double v)
{
    // Rounds half away from zero at two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
    return std::round(v * 100) / 100;
}

QJsonValue dayValue(const std::optional<QDate> &day)
{
    // An absent date becomes JSON null rather than an empty string, so scripts can test for it.
    return day ? QJsonValue(day->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QString dayOrNone(const std::optional<QDate> &day)
{
    return day ? day->toString(Qt::ISODate) : QStringLiteral("none");
}

} // namespace

bool parse(const QString &name, Format &format)
{
    // Names match exactly and case-sensitively. When it returns false, format is left as it was.
    if (name == QLatin1String("text"))
        format = Format::Text;
    else if (name == QLatin1String("json"))
        format = Format::Json;
    else
        return false;
    return true;
}

QString json(const CapacityAnswer &a)
{
    QJsonObject o;
    // All-hosts answers write host as null, whatever the host string holds.
    o[QStringLiteral("host")] = a.allHosts ? QJsonValue(QJsonValue::Null) : QJsonValue(a.host);
    o[QStringLiteral("all_hosts")] = a.allHosts;
    o[QStringLiteral("from")] = a.from.toString(Qt::ISODate);
    o[QStringLiteral("to")] = a.to.toString(Qt::ISODate);
    o[QStringLiteral("answer")] = a.sentence();
    o[QStringLiteral("current_size")] = a.currentSize;
    o[QStringLiteral("suggested_size")] = a.suggestedSize;
    o[QStringLiteral("at_least")] = a.atLeast;
    o[QStringLiteral("buy")] = a.buy;
    o[QStringLiteral("short_now")] = a.shortNow;
    o[QStringLiteral("buy_by")] = dayValue(a.buyBy);
    o[QStringLiteral("buy_by_earliest")] = dayValue(a.buyByEarliest);
    o[QStringLiteral("hours_short_a_month")] = hundredths(a.hoursShortPerMonth);
    o[QStringLiteral("peak_demand")] = a.peakDemand;
    o[QStringLiteral("confidence")] = a.confidence;
    QJsonObject evidence;
    evidence[QStringLiteral("days_with_samples")] = a.daysWithSamples;
    evidence[QStringLiteral("covered_hours")] = hundredths(a.coveredHours);
    evidence[QStringLiteral("samples")] = a.samples;
    evidence[QStringLiteral("denials_known_share")] = hundredths(a.denialsKnownShare);
    o[QStringLiteral("evidence")] = evidence;
    // stale_hosts appears only for all-hosts answers; a single host's object has no such key.
    if (a.allHosts)
        o[QStringLiteral("stale_hosts")] = QJsonArray::fromStringList(a.staleHosts);
    o[QStringLiteral("note")] = a.note();
    QJsonArray sizes;
    // Only the trimmed rows in a.sizes are written, not every row of the full sizing.
    for (const PoolSizeRow &row : a.sizes) {
        QJsonObject r;
        r[QStringLiteral("size")] = row.size;
        r[QStringLiteral("hours_short")] = hundredths(row.hoursShort);
        r[QStringLiteral("hours_short_a_month")] = hundredths(row.hoursShortPerMonth);
        r[QStringLiteral("hours_none_free")] = hundredths(row.hoursNoneFree);
        r[QStringLiteral("days_affected")] = row.daysAffected;
        sizes.append(r);
    }
    o[QStringLiteral("sizes")] = sizes;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

QString text(const CapacityAnswer &a)
{
    const auto line = [](const QString &label, const QString &value) {
        // A negative field width left-aligns, so the label is padded on the right to 22 characters
        // before %2 takes the value.
        return QStringLiteral("  %1 %2\n").arg(label, -22).arg(value);
    };
    QString out = QStringLiteral("%1, %2 to %3\n")
                      .arg(a.allHosts ? QStringLiteral("All hosts") : a.host, a.from.toString(Qt::ISODate),
                           a.to.toString(Qt::ISODate));
    out += line(QStringLiteral("answer"), a.sentence());
    out += line(QStringLiteral("current size"), QString::number(a.currentSize));
    out += line(QStringLiteral("suggested size"),
                QString::number(a.suggestedSize) + (a.atLeast ? QStringLiteral(" (at least)") : QString()));
    out += line(QStringLiteral("buy"), QString::number(a.buy));
    // Without a buyBy, the reason stands in its place, as in "none: demand is not rising". In the
    // short-now case, buyBy and buyByEarliest are both the range's last day.
    out += line(QStringLiteral("buy by"), a.buyBy ? QStringLiteral("%1 (earliest %2)").arg(dayOrNone(a.buyBy),
                                                                                           dayOrNone(a.buyByEarliest))
                                                  : QStringLiteral("none: %1").arg(a.trendNote));
    out += line(QStringLiteral("hours short a month"),
                QStringLiteral("%1 at %2").arg(hoursText(a.hoursShortPerMonth)).arg(a.currentSize));
    out += line(QStringLiteral("peak demand"), QString::number(a.peakDemand));
    out += line(QStringLiteral("confidence"), a.confidence);
    // The share prints as a rounded percentage, so 0.9 shows as 90.
    out += line(QStringLiteral("evidence"),
                QStringLiteral("%1 day(s) with samples, %2 covered hours, %3 samples, denials known in %4% of the "
                               "hours the pool ran out")
                    .arg(a.daysWithSamples)
                    .arg(hoursText(a.coveredHours))
                    .arg(a.samples)
                    .arg(qRound(a.denialsKnownShare * 100)));
    out += line(QStringLiteral("note"), a.note());
    out += QStringLiteral("  size  hours short  a month  none free  days\n");
    // When the current size is also the suggested one, the row is marked "suggested" only, because
    // that test comes first.
    for (const PoolSizeRow &row : a.sizes)
        out += QStringLiteral("  %1 %2 %3 %4 %5%6\n")
                   .arg(row.size, 4)
                   .arg(QString::number(row.hoursShort, 'f', 2), 12)
                   .arg(QString::number(row.hoursShortPerMonth, 'f', 2), 8)
                   .arg(QString::number(row.hoursNoneFree, 'f', 2), 10)
                   .arg(row.daysAffected, 5)
                   .arg(row.size == a.suggestedSize   ? QStringLiteral("  suggested")
                        : row.size == a.currentSize ? QStringLiteral("  current")
                                                    : QString());
    return out;
}

QString format(const CapacityAnswer &answer, Format format)
{
    // Any value other than Json gives text.
    return format == Format::Json ? json(answer) : text(answer);
}

} // namespace CapacityAnswerFormat

} // namespace seatwatch
