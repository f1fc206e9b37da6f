/*
 * Turns computed capacity sections into one of four outputs: text, JSON, CSV or a single HTML
 * page. JSON and CSV share the field lists rowsOf and answerRowsOf, with top_users between them
 * and last_months last, so both keep one column order. The CSV header is taken from those same
 * lists run over a default section. Text and HTML write labelled rows per section, and the HTML
 * adds the month comparison table, the two inline SVG charts and the top-user table. Unknown
 * values become empty strings, which each format shows in its own way: null, an empty cell or a
 * word such as unknown.
 */
#include "planning/CapacityReportFormat.h"

#include "data/JsonText.h"
#include "data/SampleCsv.h"
#include "planning/MonthComparisonFormat.h"
#include "planning/ReportCharts.h"
#include "planning/SvgWriter.h"

#include <QStringList>

namespace seatwatch {

namespace {

// Empty when there were no samples, since peakAt is then invalid; minutes only, so a peak sample
// at 10:42:17 prints as 10:42.
QString peakAtText(const CapacitySection &s)
{
    return s.peakAt.isValid() ? s.peakAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// The ISO date, or an empty string for no date, which jsonField turns into null and the CSV leaves
// as an empty cell.
QString dateText(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Dereferences topUsers without a check, so callers must first know the list is there. Each user
// is joined to their hours by between, and users to each other by separator, in list order.
QString topUsersText(const CapacitySection &s, const QString &between, const QString &separator)
{
    QStringList parts;
    for (const UserHours &u : *s.topUsers)
        parts << u.user + between + hoursText(u.hours);
    return parts.join(separator);
}

// The values every format shows, in the JSON's and the CSV's column order; empty when unknown.
struct Row {
    QString key;
    QString value;
    // Whether value is written bare: JSON leaves it unquoted and the CSV skips csvField, so it
    // must already be a valid number or literal.
    bool number;
};

QVector<Row> rowsOf(const CapacitySection &s)
{
    // Works for both optional<qint64> and optional<int>; an empty optional gives an empty string,
    // the unknown marker that every format reads.
    const auto opt = [](const auto &o) { return o ? QString::number(*o) : QString(); };
    // The pool's section is told by all_hosts, so no host of that name can be taken for it.
    return {{QStringLiteral("host"), s.allHosts ? QString() : s.host, false},
            {QStringLiteral("month"), s.monthText(), false},
            {QStringLiteral("samples"), QString::number(s.samples), true},
            {QStringLiteral("max_licences"), QString::number(s.maxLicences), true},
            {QStringLiteral("peak_in_use"), QString::number(s.peakInUse), true},
            {QStringLiteral("peak_at"), peakAtText(s), false},
            {QStringLiteral("p95_daily_peak"), QString::number(s.p95DailyPeak), true},
            {QStringLiteral("hours_no_licence_free"), hoursText(s.hoursNoLicenceFree), true},
            {QStringLiteral("denied"), opt(s.denied), true},
            {QStringLiteral("suggested_pool_size"), opt(s.suggestedPoolSize), true},
            {QStringLiteral("forecast_date"), dateText(s.forecastDate), false},
            {QStringLiteral("forecast_note"), s.forecastNote, false}};
}

QString jsonField(const Row &r)
{
    // Any empty value becomes null whatever its type, so an empty host (the all-hosts section) or
    // an empty forecast note is null rather than an empty string; text values are escaped and
    // quoted by jsonString.
    const QString value = r.value.isEmpty() ? QStringLiteral("null") : r.number ? r.value : jsonString(r.value);
    return jsonString(r.key) + QStringLiteral(": ") + value;
}

// Added after top_users, so the columns a script reads by position stay where they were.
QVector<Row> answerRowsOf(const CapacitySection &s)
{
    // Literals rather than numbers, marked as number so that JSON writes them bare as true and
    // false.
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Without samples the answer has nothing to say, so its sentence, buy, at_least and confidence
    // are left empty and come out as null; buy_by follows only its own optional.
    const bool known = s.answer.hasSamples;
    return {{QStringLiteral("all_hosts"), flag(s.allHosts), true},
            {QStringLiteral("answer"), known ? s.answer.sentence() : QString(), false},
            {QStringLiteral("buy"), known ? QString::number(s.answer.buy) : QString(), true},
            {QStringLiteral("buy_by"), dateText(s.answer.buyBy), false},
            {QStringLiteral("at_least"), known ? flag(s.answer.atLeast) : QString(), true},
            {QStringLiteral("confidence"), known ? s.answer.confidence : QString(), false}};
}

} // namespace

bool CapacityReportFormat::parse(const QString &text, Format &format)
{
    // The list's order must match the enum's (Text, Html, Json, Csv), because the index is cast
    // straight to Format; the match is exact and case-sensitive, so "JSON" is refused.
    static const QStringList names = {QStringLiteral("text"), QStringLiteral("html"), QStringLiteral("json"),
                                      QStringLiteral("csv")};
    const qsizetype i = names.indexOf(text);
    if (i < 0)
        return false;
    format = Format(i);
    return true;
}

QString CapacityReportFormat::format(const QVector<CapacitySection> &sections, Format format)
{
    switch (format) {
    case Format::Text: return text(sections);
    case Format::Html: return html(sections);
    case Format::Json: return json(sections);
    case Format::Csv: return csv(sections);
    }
    // Reached only for a value outside the enum, such as one made by a cast.
    return QString();
}

QString CapacityReportFormat::text(const QVector<CapacitySection> &sections)
{
    QString out;
    for (const CapacitySection &s : sections) {
        // An invalid peakAt stands for an empty month, so its peak count of zero is replaced by
        // the words.
        const QString peak = s.peakAt.isValid() ? QStringLiteral("%1 at %2").arg(s.peakInUse).arg(peakAtText(s))
                                                : QStringLiteral("no samples");
        out += QStringLiteral("%1, %2\n").arg(s.host, s.monthText());
        // The answer line is left out entirely when the month had no samples.
        if (s.answer.hasSamples)
            out += QStringLiteral("  answer                 %1\n").arg(s.answer.sentence());
        out += QStringLiteral("  samples                %1\n").arg(s.samples);
        out += QStringLiteral("  max licences           %1\n").arg(s.maxLicences);
        out += QStringLiteral("  peak in use            %1\n").arg(peak);
        out += QStringLiteral("  P95 of daily peaks     %1\n").arg(s.p95DailyPeak);
        out += QStringLiteral("  hours no licence free  %1\n").arg(hoursText(s.hoursNoLicenceFree));
        out += QStringLiteral("  denied                 %1\n").arg(s.denied ? QString::number(*s.denied) : QStringLiteral("unknown"));
        out += QStringLiteral("  pool size              %1\n").arg(s.poolSizingLine);
        // The footnote gets its own line under the pool-size line, indented to the value column.
        out += QStringLiteral("                         %1\n").arg(s.poolSizingFootnote);
        out += QStringLiteral("  forecast               %1\n").arg(s.forecastNote);
        // After two spaces the label column is 23 wide, so values start in the same column as the
        // rows above; only the first month, found by address rather than by value, carries the
        // label, and the rest get blanks of the same width.
        for (const MonthFigures &m : s.lastMonths)
            out += QStringLiteral("  %1%2  %3\n")
                       .arg(QString(&m == &s.lastMonths.constFirst() ? QStringLiteral("month by month") : QString())
                                .leftJustified(23),
                            m.monthText(), MonthComparisonFormat::text(m));
        // Three cases: no list gives unknown, an empty list gives none, otherwise each user reads
        // as the name, a blank, the hours and " h", joined by commas.
        out += QStringLiteral("  top users              %1\n")
                   .arg(!s.topUsers ? QStringLiteral("unknown")
                                    : s.topUsers->isEmpty() ? QStringLiteral("none")
                                                            : topUsersText(s, QStringLiteral(" "), QStringLiteral(" h, ")) + QStringLiteral(" h"));
        out += QLatin1Char('\n');
    }
    return out;
}

QString CapacityReportFormat::json(const QVector<CapacitySection> &sections)
{
    QStringList objects;
    for (const CapacitySection &s : sections) {
        QStringList fields;
        for (const Row &r : rowsOf(s))
            fields << jsonField(r);
        // Stays null when user figures are unknown; a known but empty list prints as [].
        QString users = QStringLiteral("null");
        if (s.topUsers) {
            QStringList list;
            for (const UserHours &u : *s.topUsers)
                list << QStringLiteral("{\"user\": %1, \"hours\": %2}").arg(jsonString(u.user), hoursText(u.hours));
            users = QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        // top_users sits between the base rows and the answer rows, the same place the CSV gives
        // it.
        fields << QStringLiteral("\"top_users\": ") + users;
        for (const Row &r : answerRowsOf(s))
            fields << jsonField(r);
        fields << QStringLiteral("\"last_months\": ") + MonthComparisonFormat::json(s.lastMonths);
        objects << QStringLiteral("  {") + fields.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // With no sections this yields an empty array over two lines; otherwise each object is on its
    // own line, two spaces in, separated by commas.
    return QStringLiteral("[\n") + objects.join(QStringLiteral(",\n")) + (objects.isEmpty() ? QString() : QStringLiteral("\n"))
        + QStringLiteral("]\n");
}

QString CapacityReportFormat::csv(const QVector<CapacitySection> &sections)
{
    QStringList header;
    // The header comes from the same row lists run over a default section, so keys and values
    // cannot fall out of step; only the keys are used here.
    for (const Row &r : rowsOf(CapacitySection()))
        header << r.key;
    header << QStringLiteral("top_users");
    for (const Row &r : answerRowsOf(CapacitySection()))
        header << r.key;
    header << QStringLiteral("last_months");
    QString out = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const CapacitySection &s : sections) {
        QStringList fields;
        // Numbers and flags go in bare; every text cell passes through csvField.
        const auto cell = [](const Row &r) { return r.number ? r.value : csvField(r.value); };
        for (const Row &r : rowsOf(s))
            fields << cell(r);
        // Unknown users leave the cell empty; otherwise the entries are user:hours separated by
        // blanks.
        fields << (s.topUsers ? csvField(topUsersText(s, QStringLiteral(":"), QStringLiteral(" "))) : QString());
        for (const Row &r : answerRowsOf(s))
            fields << cell(r);
        fields << csvField(MonthComparisonFormat::csvCell(s.lastMonths));
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

QString CapacityReportFormat::contentSecurityPolicy()
{
    // default-src 'none' blocks every fetch, 'unsafe-inline' lets the page's own style block
    // apply, and the charts are inline SVG markup, so no image source is needed.
    return QStringLiteral("default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; base-uri 'none'; "
                          "form-action 'none'");
}

QString CapacityReportFormat::html(const QVector<CapacitySection> &sections)
{
    const auto esc = [](const QString &s) { return SvgWriter::escape(s); };
    // The title takes the first section's month; with no sections it is empty and the page holds
    // just the heading and the reading guide.
    const QString month = sections.isEmpty() ? QString() : sections.first().monthText();
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                                 "<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">\n"
                                 "<title>Seatwatch capacity report %2</title>\n"
                                 "<style>body{font-family:sans-serif;margin:2em;color:#212121}"
                                 "table{border-collapse:collapse}td,th{padding:2px 12px 2px 0;text-align:left;"
                                 "vertical-align:top}section{margin-bottom:3em}.note{color:#555;font-size:90%}</style>\n"
                                 "</head><body>\n<h1>Seatwatch capacity report %2</h1>\n")
                      .arg(esc(contentSecurityPolicy()), esc(month));
    for (const CapacitySection &s : sections) {
        out += QStringLiteral("<section>\n<h2>%1</h2>\n<table>\n").arg(esc(s.host));
        // Appends one escaped label and value row to out; every text from the section, answer
        // sentences included, passes through SvgWriter::escape before it reaches the page.
        const auto row = [&out, &esc](const QString &label, const QString &value) {
            out += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(esc(label), esc(value));
        };
        if (s.answer.hasSamples)
            row(QStringLiteral("Answer"), s.answer.sentence());
        row(QStringLiteral("Samples"), QString::number(s.samples));
        row(QStringLiteral("Max licences"), QString::number(s.maxLicences));
        row(QStringLiteral("Peak in use"), s.peakAt.isValid() ? QStringLiteral("%1 at %2").arg(s.peakInUse).arg(peakAtText(s))
                                                              : QStringLiteral("no samples"));
        row(QStringLiteral("P95 of daily peaks"), QString::number(s.p95DailyPeak));
        row(QStringLiteral("Hours with no licence free"), hoursText(s.hoursNoLicenceFree));
        row(QStringLiteral("Denied requests"), s.denied ? QString::number(*s.denied) : QStringLiteral("unknown"));
        row(QStringLiteral("Pool size"), s.poolSizingLine);
        row(QStringLiteral("Forecast"), s.forecastNote);
        // The footnote goes below the table as a smaller grey note, not as a row.
        out += QStringLiteral("</table>\n<p class=\"note\">%1</p>\n").arg(esc(s.poolSizingFootnote));
        out += MonthComparisonFormat::htmlTable(s.lastMonths);
        out += ReportCharts::dailyPeakSvg(s);
        out += ReportCharts::heatmapSvg(s.heatmap, DemandHeatmap::Measure::NoneFreeShare,
                                        QStringLiteral("No licence free by weekday and hour, %1, %2").arg(s.host, s.monthText()));
        out += QStringLiteral("<h3>Top users</h3>\n");
        // Unknown users give the word unknown; a known but empty list still gives the header row
        // with no users under it.
        if (!s.topUsers) {
            out += QStringLiteral("<p>unknown</p>\n");
        } else {
            out += QStringLiteral("<table>\n<tr><th>User</th><th>Hours</th></tr>\n");
            for (const UserHours &u : *s.topUsers)
                out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(esc(u.user), hoursText(u.hours));
            out += QStringLiteral("</table>\n");
        }
        out += QStringLiteral("</section>\n");
    }
    // The reading guide is added once after all sections, not per section.
    out += MonthComparisonFormat::howToRead();
    out += QStringLiteral("</body></html>\n");
    return out;
}

} // namespace seatwatch
