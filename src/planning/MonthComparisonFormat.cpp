/*
 * Turns month figures into six cells and builds every format from those same cells, so the plain
 * text, JSON, CSV cell and HTML table agree on each value. A month without samples gives its month
 * text and five empty cells. json shows empty cells as null, and the HTML table and plain text
 * show them as "-" or words. howToRead is fixed text that does not depend on any figures.
 */
#include "planning/MonthComparisonFormat.h"

#include "data/JsonText.h"
#include "planning/SvgWriter.h"

namespace seatwatch {

namespace {

// The order matches cells(), so heading i in htmlTable labels cell i.
const char *const Headings[] = {"Month", "Pool size", "Peak demand", "Hours short", "Denied requests", "Suggestion"};

QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QStringList MonthComparisonFormat::cells(const MonthFigures &m)
{
    if (!m.hasSamples)
        return {m.monthText(), QString(), QString(), QString(), QString(), QString()};
    // Unknown denials leave their cell empty. A lower bound prefixes ">=", so suggested 29 with
    // atLeast reads ">=29".
    return {m.monthText(),
            QString::number(m.currentSize),
            QString::number(m.peakDemand),
            hoursText(m.hoursShort),
            m.denied ? QString::number(*m.denied) : QString(),
            (m.atLeast ? QStringLiteral(">=") : QString()) + QString::number(m.suggestedSize)};
}

QString MonthComparisonFormat::text(const MonthFigures &m)
{
    if (!m.hasSamples)
        return QStringLiteral("no samples");
    // The cells are reused so the sentence shows the same rounding as the tables; an empty c[4]
    // means the denials were unknown.
    const QStringList c = cells(m);
    return QStringLiteral("size %1, peak demand %2, short %3 h, denied %4, suggested %5")
        .arg(c[1], c[2], c[3], c[4].isEmpty() ? QStringLiteral("unknown") : c[4], c[5]);
}

QString MonthComparisonFormat::json(const QVector<MonthFigures> &months)
{
    // Empty cells become null, and numbers go in unquoted; only the month text is quoted through
    // jsonString.
    const auto number = [](const QString &v) { return v.isEmpty() ? QStringLiteral("null") : v; };
    QStringList list;
    for (const MonthFigures &m : months) {
        const QStringList c = cells(m);
        // The suggestion is taken from suggestedSize rather than c[5], so the ">=" prefix never
        // enters the number and at_least carries it separately.
        list << QStringLiteral("{\"month\": %1, \"has_samples\": %2, \"current_size\": %3, \"peak_demand\": %4, "
                               "\"hours_short\": %5, \"denied\": %6, \"suggested_pool_size\": %7, \"at_least\": %8}")
                    .arg(jsonString(c[0]), flag(m.hasSamples), number(c[1]), number(c[2]), number(c[3]),
                         number(c[4]), m.hasSamples ? QString::number(m.suggestedSize) : QStringLiteral("null"),
                         m.hasSamples ? flag(m.atLeast) : QStringLiteral("null"));
    }
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString MonthComparisonFormat::csvCell(const QVector<MonthFigures> &months)
{
    QStringList parts;
    for (const MonthFigures &m : months)
        parts << cells(m).join(QLatin1Char(':'));
    return parts.join(QLatin1Char(' '));
}

QString MonthComparisonFormat::htmlTable(const QVector<MonthFigures> &months)
{
    QString out = QStringLiteral("<h3>Month by month</h3>\n<table>\n<tr>");
    for (const char *heading : Headings)
        out += QStringLiteral("<th>%1</th>").arg(QLatin1String(heading));
    out += QStringLiteral("</tr>\n");
    for (const MonthFigures &m : months) {
        out += QStringLiteral("<tr>");
        for (const QString &c : cells(m))
            out += QStringLiteral("<td>%1</td>").arg(c.isEmpty() ? QStringLiteral("-") : SvgWriter::escape(c));
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n");
}

QString MonthComparisonFormat::howToRead()
{
    // The text is already HTML, with ">=" written as "&gt;=".
    return QStringLiteral(
        "<section>\n<h2>How to read this</h2>\n<ul>\n"
        "<li><b>Demand</b> at a sample is the licences in use plus the requests refused since the sample "
        "before, the refusals counted up to the pool's size. It counts refused requests, not people: a "
        "user who tries again is counted at every refusal.</li>\n"
        "<li><b>Short</b> at a pool size: covered time with demand above it, when someone would have been "
        "refused. <b>No licence free</b>: covered time with demand at or above it.</li>\n"
        "<li><b>Hours short a month</b> are the hours short divided by the days with samples, times 30.44, "
        "so a month sampled on half its days is not read as half as short.</li>\n"
        "<li>The <b>suggestion</b> is the smallest size short at most 1 hour a month, never below the most "
        "in use seen. <b>At least</b> (\"&gt;=\" month by month) means the pool ran out while the denials "
        "were unknown, as for imported day files: the need may be higher.</li>\n"
        "<li><b>Confidence</b> is high with 28 or more days with samples, 80 % of the range's days sampled "
        "and the denials known in 90 % of the hours the pool ran out; low with fewer than 14 days with "
        "samples, under half the days sampled, or a lower bound; medium otherwise.</li>\n"
        "<li><b>Month by month</b> gives each of the last six months its own answer at the size the pool "
        "had then; a month without samples shows \"-\", and so do denials that were not known.</li>\n"
        "</ul>\n</section>\n");
}

} // namespace seatwatch
