#pragma once
// The monthly capacity report as text (like the daily report), JSON (one object per host with
// the documented keys, null where unknown), CSV (the same columns, top_users as "user:hours"
// joined by blanks) and one self-contained HTML page whose Content-Security-Policy forbids every
// load, with the daily-peak chart and the heatmap inline as SVG. Pure formatting of computed
// sections; nothing fails.
#include "planning/CapacityReport.h"

namespace seatwatch {

class CapacityReportFormat {
public:
    enum class Format { Text, Html, Json, Csv };

    // "text", "html", "json" or "csv"; false for anything else.
    static bool parse(const QString &text, Format &format);
    static QString format(const QVector<CapacitySection> &sections, Format format);

    static QString text(const QVector<CapacitySection> &sections);
    static QString json(const QVector<CapacitySection> &sections);
    static QString csv(const QVector<CapacitySection> &sections);
    static QString html(const QVector<CapacitySection> &sections);

    // The policy the HTML page carries: nothing may be fetched, inline styles only.
    static QString contentSecurityPolicy();
};

} // namespace seatwatch
