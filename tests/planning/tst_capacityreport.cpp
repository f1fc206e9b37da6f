/*
 * Checks the monthly capacity report against figures worked out by hand from a few samples on one
 * Tuesday, for one host or for all hosts together. CapacityReport::section and allHosts take host
 * series, a date in the month and optional user times, and return a CapacitySection. The section
 * holds the month's figures, its own CapacityAnswer and a six-month lastMonths comparison ending
 * at that month. CapacityReportFormat renders sections as JSON, CSV, text or HTML; each test
 * builds a section and checks either its fields or one rendering. Unknown denials, unknown users
 * and months without samples are expected as null, empty or "unknown", not as zero.
 */
#include "PlanningSeries.h"
#include "planning/CapacityReportFormat.h"
#include "planning/SvgWriter.h"

#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace seatwatch;

namespace {

// Any date inside the month can be passed: figuresByHand passes this Tuesday and still expects the
// section's month to be December.
const QDate Tuesday(2026, 12, 8);
const QDate December(2026, 12, 1);

// Every 20 minutes, then 30: covers 1200, 1200, 1800 and 1200 s; none free at 10:00 and 10:40.
HostSeries lic01()
{
    // Pool of 25. Demand is in use plus known denials, so the four samples give 29, 20, 25 and 10;
    // 10:40 and 11:10 carry no denial count, so denials are known for 2 of 4 samples.
    return {QStringLiteral("lic01"),
            {planningSample(Tuesday, "10:00", 25, 25, 0, 4), planningSample(Tuesday, "10:20", 20, 25, 5, 0),
             planningSample(Tuesday, "10:40", 25, 25, 0), planningSample(Tuesday, "11:10", 10, 25, 15)}};
}

// Only the name and hours reach the outputs checked here; every user is marked as seen on one day.
UserTime userTime(const QString &user, double hours)
{
    UserTime u;
    u.user = user;
    u.hours = hours;
    u.daysSeen = 1;
    return u;
}

// Listed neither by hours nor by name, so the expected order bob, alice, carol must come from the
// section's own sort: hours first, then name for equal hours.
QVector<UserTime> users()
{
    return {userTime(QStringLiteral("carol"), 2.5), userTime(QStringLiteral("bob"), 7.5),
            userTime(QStringLiteral("alice"), 2.5)};
}

// The CSV header row. last_months is one column holding all six months joined by spaces, each
// written as month:size:peak demand:hours short:denied:suggested.
const char *const Header = "host,month,samples,max_licences,peak_in_use,peak_at,p95_daily_peak,hours_no_licence_free,"
                           "denied,suggested_pool_size,forecast_date,forecast_note,top_users,all_hosts,answer,buy,"
                           "buy_by,at_least,confidence,last_months\n";

// The month-by-month comparison's JSON for December 2026 when only December has samples.
QString decemberAloneJson(const QString &december)
{
    // Months without samples come oldest first, with every figure null; December's object is
    // passed in by the caller and comes last.
    QString months;
    for (const char *month : {"2026-07", "2026-08", "2026-09", "2026-10", "2026-11"})
        months += QStringLiteral("{\"month\": \"%1\", \"has_samples\": false, \"current_size\": null, \"peak_demand\": null, "
                                 "\"hours_short\": null, \"denied\": null, \"suggested_pool_size\": null, \"at_least\": null}, ")
                      .arg(QLatin1String(month));
    // The fragment begins with a comma so that it splices straight after the confidence field of
    // the expected JSON.
    return QStringLiteral(", \"last_months\": [") + months + december + QLatin1Char(']');
}

} // namespace

class TestCapacityReport : public QObject {
    Q_OBJECT
private slots:
    void figuresByHand();
    void jsonAndCsvExactly();
    void formulasAreText();
    void unknownIsNullNotZero();
    void allHostsTogether();
    void monthByMonth();
    void orderLeadTimeMovesTheMonthsDate();
    void textReport();
    void htmlIsSelfContainedAndEscaped();
    void formatNames();
};

void TestCapacityReport::figuresByHand()
{
    // Tuesday is passed rather than December; the month is taken from the date.
    const CapacitySection s = CapacityReport::section(lic01(), Tuesday, users());
    QCOMPARE(s.month, December);
    QCOMPARE(s.samples, 4);
    QCOMPARE(s.peakInUse, 25);
    QCOMPARE(s.peakAt, QDateTime(Tuesday, QTime(10, 0), Qt::UTC)); // the first sample at the peak
    // With a single day of samples, the 95th percentile of daily peaks is that day's peak, 25.
    QCOMPARE(s.p95DailyPeak, 25);
    // None free at 10:00 for 1200 s and at 10:40 for 1800 s gives 3000 s, 0.83 h, which the
    // formats print as 0.8.
    QCOMPARE(s.hoursNoLicenceFree, (1200 + 1800) / 3600.0);
    // Only 10:00's 4 refusals count; 10:20 has 0, and 10:40 and 11:10 have unknown denials that
    // add nothing.
    QCOMPARE(s.denied, std::optional<qint64>(4));
    // Demands 29, 20, 25, 10 on one day with samples: at 28 the 1200 s above are 10.1 h a month,
    // so 29. The pool ran out at 10:40 with its denials unknown: 29 is only a lower bound.
    QCOMPARE(s.suggestedPoolSize, std::optional<int>(29));
    // "At least" wording, because 10:40 ran out of licences while its denials were unknown.
    QCOMPARE(s.poolSizingLine, QStringLiteral("At least 29 licences: the pool ran out while denials were unknown (day "
                                              "files carry no denial statistics), so the demand turned away cannot be seen."));
    // 10:00 and 10:20 are the two samples with known denials.
    QCOMPARE(s.poolSizingFootnote,
             QStringLiteral("Denials were known for 2 of 4 samples: elsewhere demand is the number in use only."));
    QVERIFY(!s.forecastDate);
    // One day with samples, against the 14 days a trend needs, so there is no forecast date.
    QCOMPARE(s.forecastNote, QStringLiteral("no forecast: 1 day of data, at least 14 days are needed for a trend"));
    QCOMPARE(s.topUsers->size(), 3);
    QCOMPARE(s.topUsers->at(0).user, QStringLiteral("bob"));
    QCOMPARE(s.topUsers->at(1).user, QStringLiteral("alice")); // equal hours: by name
    // Samples of November are not December's.
    HostSeries withNovember = lic01();
    // 30 of 30 with 9 denied on 30 November; if it leaked into December it would raise the peak
    // and the denials checked below.
    withNovember.samples.prepend(planningSample(QDate(2026, 11, 30), "10:00", 30, 30, 0, 9));
    const CapacitySection d = CapacityReport::section(withNovember, Tuesday, users());
    QCOMPARE(d.samples, 4);
    QCOMPARE(d.peakInUse, 25);
    QCOMPARE(d.denied, std::optional<qint64>(4));
}

void TestCapacityReport::jsonAndCsvExactly()
{
    // The month is given as December itself here; both outputs are compared character for
    // character.
    const QVector<CapacitySection> sections = {CapacityReport::section(lic01(), December, users())};
    // buy is 29 - 25 = 4. buy_by is 2026-12-31, the range's last day, because the pool is short
    // now. hours_short 0.3 is the 1200 s at 10:00 where demand 29 passes 25. forecast_date is
    // null, not an empty string.
    QCOMPARE(CapacityReportFormat::json(sections),
             QStringLiteral(
                 "[\n  {\"host\": \"lic01\", \"month\": \"2026-12\", \"samples\": 4, \"max_licences\": 25, "
                 "\"peak_in_use\": 25, \"peak_at\": \"2026-12-08 10:00\", \"p95_daily_peak\": 25, "
                 "\"hours_no_licence_free\": 0.8, \"denied\": 4, \"suggested_pool_size\": 29, \"forecast_date\": null, "
                 "\"forecast_note\": \"no forecast: 1 day of data, at least 14 days are needed for a trend\", "
                 "\"top_users\": [{\"user\": \"bob\", \"hours\": 7.5}, {\"user\": \"alice\", \"hours\": 2.5}, "
                 "{\"user\": \"carol\", \"hours\": 2.5}], \"all_hosts\": false, \"answer\": \"At least 29: the pool of "
                 "25 ran out and denials are unknown; buy at least 4 more now.\", \"buy\": 4, \"buy_by\": \"2026-12-31\", "
                 "\"at_least\": true, \"confidence\": \"low\"")
                 + decemberAloneJson(QStringLiteral("{\"month\": \"2026-12\", \"has_samples\": true, \"current_size\": 25, "
                                                    "\"peak_demand\": 29, \"hours_short\": 0.3, \"denied\": 4, "
                                                    "\"suggested_pool_size\": 29, \"at_least\": true}"))
                 + QStringLiteral("}\n]\n"));
    // Cells are quoted only when they hold a comma: the forecast note ("1 day of data, at least")
    // is quoted, the answer sentence is not. forecast_date is an empty cell, and December's
    // suggested size is written ">=29" because it is a lower bound.
    QCOMPARE(CapacityReportFormat::csv(sections),
             QString::fromLatin1(Header)
                 + QStringLiteral("lic01,2026-12,4,25,25,2026-12-08 10:00,25,0.8,4,29,,\"no forecast: 1 day of data, at "
                                  "least 14 days are needed for a trend\",bob:7.5 alice:2.5 carol:2.5,false,At least 29: the "
                                  "pool of 25 ran out and denials are unknown; buy at least 4 more now.,4,2026-12-31,true,"
                                  "low,2026-07::::: 2026-08::::: 2026-09::::: 2026-10::::: 2026-11::::: "
                                  "2026-12:25:29:0.3:4:>=29\n"));
}

// A host or user a spreadsheet would take for a formula is text in the CSV managers open; the
// numbers beside it stay numbers.
void TestCapacityReport::formulasAreText()
{
    HostSeries evil = lic01();
    // A leading '=' that a spreadsheet would evaluate as a formula.
    evil.host = QStringLiteral("=HYPERLINK(\"http://x\")");
    const CapacitySection s = CapacityReport::section(evil, December, QVector<UserTime>{userTime("@SUM(A1)", 2)});
    const QStringList lines = CapacityReportFormat::csv({s}).split(QLatin1Char('\n'));
    // Expected as quoted, with an apostrophe prefix and inner quotes doubled; the month and counts
    // that follow stay bare numbers.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\",2026-12,4,25,25,")), qPrintable(lines.at(1)));
    // The user cell is guarded the same way for '@', and hours get one decimal, so 2 becomes 2.0.
    QVERIFY2(lines.at(1).contains(QStringLiteral(",\"'@SUM(A1):2.0\",")), qPrintable(lines.at(1)));
}

void TestCapacityReport::unknownIsNullNotZero()
{
    // Every denial count is cleared, so no sample has denials known.
    HostSeries quiet = lic01();
    for (PlanningSample &s : quiet.samples)
        s.deniedSincePrevious.reset();
    // std::nullopt means who used the pool is unknown, which differs from an empty user list.
    const CapacitySection s = CapacityReport::section(quiet, December, std::nullopt);
    const QString json = CapacityReportFormat::json({s});
    QVERIFY2(json.contains(QLatin1String("\"denied\": null,")), qPrintable(json));
    QVERIFY2(json.contains(QLatin1String("\"top_users\": null,")), qPrintable(json));
    // Users unknown: an empty column, not "none".
    QVERIFY2(CapacityReportFormat::csv({s}).contains(QLatin1String("trend\",,false,")), qPrintable(CapacityReportFormat::csv({s})));
    const QString text = CapacityReportFormat::text({s});
    QVERIFY2(text.contains(QLatin1String("  denied                 unknown\n")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("  top users              unknown\n")), qPrintable(text));

    // A month without samples: no peak time, no size, nothing invented.
    const CapacitySection empty = CapacityReport::section(lic01(), QDate(2027, 1, 1), std::nullopt);
    QVERIFY(CapacityReportFormat::json({empty}).contains(QLatin1String("\"peak_at\": null, ")));
    QVERIFY(CapacityReportFormat::json({empty}).contains(QLatin1String("\"suggested_pool_size\": null, ")));
}

void TestCapacityReport::allHostsTogether()
{
    // lic02's one sample at 10:05 joins lic01's 10:00 bucket of 20 minutes: 25 + 5 of 25 + 5.
    const HostSeries lic02{QStringLiteral("lic02"), {planningSample(Tuesday, "10:05", 5, 5, 0, 1)}};
    // Both hosts' series are merged into one pool section named "All hosts".
    const CapacitySection all = CapacityReport::allHosts({lic01(), lic02}, December, users());
    QCOMPARE(all.host, QStringLiteral("All hosts"));
    QVERIFY(all.allHosts);
    // The 11:00 hour holds lic01's sample alone; the pool still offers both hosts' 25 + 5.
    QCOMPARE(all.answer.currentSize, 30);
    // lic01's four samples plus lic02's one.
    QCOMPARE(all.samples, 5);
    // 25 of lic01 plus 5 of lic02 in the shared 10:00 bucket; the size is 25 + 5 = 30 as well.
    QCOMPARE(all.peakInUse, 30);
    QCOMPARE(all.maxLicences, 30);
    QCOMPARE(all.peakAt, QDateTime(Tuesday, QTime(10, 0), Qt::UTC));
    // lic01's 4 plus lic02's 1.
    QCOMPARE(all.denied, std::optional<qint64>(5));
    // The same 67% as lic01 alone, 2400 of 3600 s in that hour, with the combined peak and
    // denials.
    QCOMPARE(all.heatmap.hoverText(2, 10),
             QStringLiteral("Tue 10:00-11:00: peak 30 of 30, no licence free 67% of the time, 5 denied"));
}

// The last six months side by side, each by its own answer at the size the pool had then.
// October 2026: a pool of 20, full at 10:00 with 30 refused (demand 20 + min(30, 20) = 40) for
// the 1800 s to 10:30's sample of 10: short 0.5 h on its one day with samples, 15.2 h a month at
// any size below 40, so 40. November: nothing. December: lic01's (short at 25 only at 10:00,
// 1200 s; a lower bound, since 10:40 ran out with its denials unknown).
void TestCapacityReport::monthByMonth()
{
    const QDate october(2026, 10, 6);
    HostSeries series = lic01();
    // October's two samples go ahead of December's, so the series stays in time order.
    series.samples = QVector<PlanningSample>{planningSample(october, "10:00", 20, 20, 0, 30),
                                             planningSample(october, "10:30", 10, 20, 10, 0)}
        + series.samples;
    const CapacitySection s = CapacityReport::section(series, December, users());
    // July to December 2026, oldest first: index 3 is October, 4 November, 5 December.
    QCOMPARE(s.lastMonths.size(), 6);
    QCOMPARE(s.lastMonths.first().month, QDate(2026, 7, 1));
    const MonthFigures &oct = s.lastMonths[3];
    QCOMPARE(oct.month, QDate(2026, 10, 1));
    QVERIFY(oct.hasSamples);
    QCOMPARE(oct.currentSize, 20);
    // 20 in use plus min(30, 20) refusals gives 40.
    QCOMPARE(oct.peakDemand, 40);
    // The 10:00 sample covers 1800 s until 10:30, so 0.5 h short on October's one day with
    // samples.
    QCOMPARE(oct.hoursShort, 0.5);
    QCOMPARE(oct.denied, std::optional<qint64>(30));
    QCOMPARE(oct.suggestedSize, 40);
    // Both October samples have denials known, so 40 is a firm answer, not a lower bound.
    QVERIFY(!oct.atLeast);
    QVERIFY(!s.lastMonths[4].hasSamples);
    const MonthFigures &dec = s.lastMonths[5];
    QCOMPARE(dec.currentSize, 25);
    QCOMPARE(dec.peakDemand, 29);
    // Only 10:00's 1200 s has demand (29) above 25.
    QCOMPARE(dec.hoursShort, 1200 / 3600.0);
    QCOMPARE(dec.suggestedSize, *s.suggestedPoolSize); // the report's own answer
    QVERIFY(dec.atLeast);
    // The month's own figures are not October's.
    QCOMPARE(s.peakInUse, 25);
    QCOMPARE(s.denied, std::optional<qint64>(4));

    const QString csv = CapacityReportFormat::csv({s});
    // October has no ">=" prefix since it is not a lower bound; November keeps its five empty
    // fields.
    QVERIFY2(csv.endsWith(QLatin1String(",2026-07::::: 2026-08::::: 2026-09::::: 2026-10:20:40:0.5:30:40 "
                                        "2026-11::::: 2026-12:25:29:0.3:4:>=29\n")), qPrintable(csv));
    const QString json = CapacityReportFormat::json({s});
    QVERIFY2(json.contains(QLatin1String("{\"month\": \"2026-10\", \"has_samples\": true, \"current_size\": 20, "
                                         "\"peak_demand\": 40, \"hours_short\": 0.5, \"denied\": 30, "
                                         "\"suggested_pool_size\": 40, \"at_least\": false}")), qPrintable(json));
    const QString html = CapacityReportFormat::html({s});
    QVERIFY(html.contains(QLatin1String("<h3>Month by month</h3>")));
    QVERIFY(html.contains(QLatin1String("<tr><td>2026-10</td><td>20</td><td>40</td><td>0.5</td><td>30</td><td>40</td></tr>")));
    // A month without samples shows a dash in every figure cell.
    QVERIFY(html.contains(QLatin1String("<tr><td>2026-11</td><td>-</td><td>-</td><td>-</td><td>-</td><td>-</td></tr>")));
    // The lower-bound marker is HTML-escaped.
    QVERIFY(html.contains(QLatin1String("<td>&gt;=29</td>")));
    QVERIFY(html.contains(QLatin1String("<h2>How to read this</h2>")));
    QVERIFY(html.contains(QLatin1String("refused requests, not people")));

    // All hosts: the pool's months by the same rule, the pool's size the sum of the hosts'.
    const HostSeries lic02{QStringLiteral("lic02"), {planningSample(october, "10:00", 5, 5, 0, 1),
                                                     planningSample(october, "10:30", 5, 5, 0, 0)}};
    const CapacitySection all = CapacityReport::allHosts({series, lic02}, December, users());
    QCOMPARE(all.lastMonths.size(), 6);
    // The pool size in October is the hosts' sum, 20 + 5.
    QCOMPARE(all.lastMonths[3].currentSize, 25);
    // 30 refused on lic01 plus 1 on lic02.
    QCOMPARE(all.lastMonths[3].denied, std::optional<qint64>(31));
    QVERIFY(!all.lastMonths[4].hasSamples);
}

// The answer is --advise's over the month: an order lead time of getLicData.conf moves its date.
// December 2026 in a pool of 60: daily peaks 10 + day (1 December 10, 28 December 37), so the
// line reaches 60 on 20 January 2027 and buy-by comes 10 days earlier with a lead of 10.
void TestCapacityReport::orderLeadTimeMovesTheMonthsDate()
{
    HostSeries growing{QStringLiteral("lic01"), {}};
    // 28 days from 1 December in a pool of 60, each with a 12:00 sample at 10 + d and a 12:10
    // sample at 5.
    for (int d = 0; d < 28; ++d)
        growing.samples << planningSample(December.addDays(d), "12:00", 10 + d, 60, 50 - d, 0)
                        << planningSample(December.addDays(d), "12:10", 5, 60, 55, 0);
    CapacitySettings led;
    led.orderLeadDays = 10;
    const CapacitySection plain = CapacityReport::section(growing, December, std::nullopt);
    const CapacitySection early = CapacityReport::section(growing, December, std::nullopt, led);
    // 10 + d reaches 60 at d = 50, and 1 December plus 50 days is 20 January 2027.
    QCOMPARE(plain.answer.demandReaches, std::optional<QDate>(QDate(2027, 1, 20)));
    QCOMPARE(plain.answer.buyBy, std::optional<QDate>(QDate(2027, 1, 20)));
    // 20 January minus the 10-day lead.
    QCOMPARE(early.answer.buyBy, std::optional<QDate>(QDate(2027, 1, 10)));
    // The text rendering states the lead-adjusted date.
    QVERIFY(CapacityReportFormat::text({early}).contains(QLatin1String("so buy more by 2027-01-10.")));
}

void TestCapacityReport::textReport()
{
    const QString text = CapacityReportFormat::text({CapacityReport::section(lic01(), December, users())});
    // Labels are padded to the column set by the longest one, "hours no licence free";
    // continuation lines (the footnote and the later months) indent to that column, and the
    // section ends with a blank line.
    QCOMPARE(text, QStringLiteral("lic01, 2026-12\n"
                                  "  answer                 At least 29: the pool of 25 ran out and denials are "
                                  "unknown; buy at least 4 more now.\n"
                                  "  samples                4\n"
                                  "  max licences           25\n"
                                  "  peak in use            25 at 2026-12-08 10:00\n"
                                  "  P95 of daily peaks     25\n"
                                  "  hours no licence free  0.8\n"
                                  "  denied                 4\n"
                                  "  pool size              At least 29 licences: the pool ran out while denials were "
                                  "unknown (day files carry no denial statistics), so the demand turned away cannot be "
                                  "seen.\n"
                                  "                         Denials were known for 2 of 4 samples: elsewhere demand is "
                                  "the number in use only.\n"
                                  "  forecast               no forecast: 1 day of data, at least 14 days are needed for a "
                                  "trend\n"
                                  "  month by month         2026-07  no samples\n"
                                  "                         2026-08  no samples\n"
                                  "                         2026-09  no samples\n"
                                  "                         2026-10  no samples\n"
                                  "                         2026-11  no samples\n"
                                  "                         2026-12  size 25, peak demand 29, short 0.3 h, denied 4, "
                                  "suggested >=29\n"
                                  "  top users              bob 7.5 h, alice 2.5 h, carol 2.5 h\n\n"));
}

void TestCapacityReport::htmlIsSelfContainedAndEscaped()
{
    QVector<UserTime> odd = users();
    // A user name holding a script tag, a quote and an ampersand; with 9 hours it tops the user
    // list.
    odd.append(userTime(QStringLiteral("<script>alert('x')</script>&"), 9));
    HostSeries host = lic01();
    // A host name holding a double quote and angle brackets, which reach the SVG titles.
    host.host = QStringLiteral("lic\"01<>");
    const QString html = CapacityReportFormat::html({CapacityReport::section(host, December, odd)});

    // The page declares a content security policy whose default source is 'none'.
    QVERIFY(html.contains(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;none&#39;;")));
    // No raw script tag anywhere, including from the user name.
    QVERIFY(!html.contains(QLatin1String("<script")));
    QVERIFY(html.contains(QLatin1String("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;")));
    // Nothing that a browser would fetch: no links, sources or URLs but the SVG namespace.
    QString stripped = html;
    // The SVG namespace is the one URL allowed, so it is removed first to keep the http: search
    // from matching it.
    stripped.remove(QStringLiteral("xmlns=\"http://www.w3.org/2000/svg\""));
    for (const char *fetch : {"src=", "href=", "url(", "http:", "https:", "@import"})
        QVERIFY2(!stripped.contains(QLatin1String(fetch)), fetch);

    // Two pictures, each well-formed XML in spite of the odd names, with the heatmap's hover texts.
    static const QRegularExpression svgPart(QStringLiteral("<svg .*?</svg>"), QRegularExpression::DotMatchesEverythingOption);
    int pictures = 0;
    // Each picture is read to its end; any XML error fails the test.
    for (auto it = svgPart.globalMatch(html); it.hasNext(); ++pictures) {
        QXmlStreamReader xml(it.next().captured(0));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    QCOMPARE(pictures, 2);
    // The hover text for Tue 10:00-11:00: 1200 s none free from 10:00 plus 1200 s from 10:40 to
    // 11:00 is 2400 of 3600 s, 67%.
    QVERIFY(html.contains(QLatin1String("<title>Tue 10:00-11:00: peak 25 of 25, no licence free 67% of the time, 4 denied</title>")));
    QVERIFY(html.contains(QLatin1String("<title>Daily peak, lic&quot;01&lt;&gt;, 2026-12</title>")));
    // The colour scale takes that same share, 2400/3600.
    QVERIFY(html.contains(ColourScale::at(2400.0 / 3600).hex())); // the 10:00 cell's colour
}

void TestCapacityReport::formatNames()
{
    // The variable starts as Text, so a match to Html can only come from parse.
    CapacityReportFormat::Format f = CapacityReportFormat::Format::Text;
    QVERIFY(CapacityReportFormat::parse(QStringLiteral("html"), f));
    QCOMPARE(f, CapacityReportFormat::Format::Html);
    QVERIFY(CapacityReportFormat::parse(QStringLiteral("csv"), f));
    QCOMPARE(f, CapacityReportFormat::Format::Csv);
    // An unknown name returns false.
    QVERIFY(!CapacityReportFormat::parse(QStringLiteral("pdf"), f));
    // Each markup character becomes an entity, the single quote as &#39;, and the control
    // character \x01 becomes a space.
    QCOMPARE(SvgWriter::escape(QStringLiteral("a<b>&\"c'\x01")), QStringLiteral("a&lt;b&gt;&amp;&quot;c&#39; "));
}

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCapacityReport)
#include "tst_capacityreport.moc"
