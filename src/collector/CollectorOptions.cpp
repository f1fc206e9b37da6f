/*
 * Turns the words after the program name into a CollectorOptions and builds the --help text from
 * the same option list. CommandLine holds every QCommandLineOption and a parser that knows them;
 * parseCollectorArguments builds a fresh one for each call. Qt's parse runs first, then readValue
 * checks each given value option, then the mode combinations are checked one rule at a time. The
 * caller's options are assigned only at the end, so any refusal leaves them as they were.
 * parseFailure rewords what Qt itself refused into the same one-line reasons.
 */
#include "collector/CollectorOptions.h"

#include "util/AboutTexts.h"
#include "util/LogText.h"

#include <QCommandLineParser>

namespace seatwatch {

namespace {

constexpr int MaxRepeat = 100000;
constexpr int MaxBackfillDays = 366;
// The largest quint32, so a checked seed always fits the cast in readValue.
constexpr qint64 MaxSeed = 0xffffffffLL;

// The one description of the command line: parsing and --help read the same options.
struct CommandLine {
    const QCommandLineOption repeat{QStringLiteral("repeat"),
                                    QStringLiteral("Take N samples one after another (1..%1); stops at the first "
                                                   "failure.")
                                        .arg(MaxRepeat),
                                    QStringLiteral("N")};
    const QCommandLineOption seed{QStringLiteral("seed"),
                                  QStringLiteral("Seed of the simulation (0..%1, default 1).").arg(MaxSeed),
                                  QStringLiteral("N")};
    const QCommandLineOption backfill{QStringLiteral("backfill"),
                                      QStringLiteral("Simulation only: invent the day files of the N previous days "
                                                     "(0..%1) and of today up to now.")
                                          .arg(MaxBackfillDays),
                                      QStringLiteral("N")};
    const QCommandLineOption report{QStringLiteral("report"),
                                    QStringLiteral("Print a day's summary instead of sampling.")};
    const QCommandLineOption date{QStringLiteral("date"), QStringLiteral("With --report: the day (default: today)."),
                                  QStringLiteral("YYYY-MM-DD")};
    const QCommandLineOption format{QStringLiteral("format"),
                                    QStringLiteral("With --report: text (default), csv or json; with --month html "
                                                   "too."),
                                    QStringLiteral("text|csv|json|html")};
    const QCommandLineOption month{QStringLiteral("month"),
                                   QStringLiteral("With --report: the monthly capacity report of that month, read "
                                                  "from the archive."),
                                   QStringLiteral("YYYY-MM")};
    const QCommandLineOption output{QStringLiteral("output"),
                                    QStringLiteral("With --report --month: write the report to FILE."),
                                    QStringLiteral("FILE")};
    const QCommandLineOption import{QStringLiteral("import"),
                                    QStringLiteral("Read every day file of the data folder, or of the folder given, "
                                                   "into the archive.")};
    const QCommandLineOption advise{QStringLiteral("advise"),
                                    QStringLiteral("Print how many licences to have and by when to buy more, read "
                                                   "from the archive (--format text or json).")};
    const QCommandLineOption host{QStringLiteral("host"), QStringLiteral("With --advise: the licence host."),
                                  QStringLiteral("NAME")};
    const QCommandLineOption allHosts{QStringLiteral("all-hosts"),
                                      QStringLiteral("With --advise: the pool of every host together.")};
    const QCommandLineOption from{QStringLiteral("from"),
                                  QStringLiteral("With --advise: the range's first day (default: 89 days before --to)."),
                                  QStringLiteral("YYYY-MM-DD")};
    const QCommandLineOption to{QStringLiteral("to"), QStringLiteral("With --advise: the range's last day (default: today)."),
                                QStringLiteral("YYYY-MM-DD")};
    const QCommandLineOption migrate{QStringLiteral("migrate"),
                                     QStringLiteral("Bring the archive to this program's schema version and exit.")};
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit.")};
    QCommandLineParser parser;

    CommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral("Takes one licence sample and appends it to today's day file below the program's\n"
                           "folder; see docs/collector.md. Exit codes: 0 done, 1 bad arguments (or no report),\n"
                           "2 bad getLicData.conf, 3 licence command failed, 4 report unreadable, 5 sample not\n"
                           "stored, 6 archive not updated, 7 alert failed, 8 metrics not written."));
        // Qt lists options in --help in the order they are added here.
        parser.addOptions({repeat, seed, backfill, report, date, format, month, output, import, migrate, advise, host,
                           allHosts, from, to, help, version});
        parser.addPositionalArgument(QStringLiteral("folder"),
                                     QStringLiteral("With --import: the folder to read instead of the data folder."),
                                     QStringLiteral("[folder]"));
    }
    // readValue tells options apart by address, so these pointers, and any option passed to it,
    // must be members of the same CommandLine object; a copy of an option would match no branch
    // and be read as --format.
    const QList<const QCommandLineOption *> valueOptions() const
    {
        return {&repeat, &seed, &backfill, &date, &format, &month, &output, &host, &from, &to};
    }
};

// Lets callers write "return failWith(...)"; error may be null, and then only false comes back.
bool failWith(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Rejects text that toLongLong cannot read, including an empty value, and any number outside
// min..max. For example "--repeat 0" gives "--repeat needs a number in 1..100000".
bool readNumber(const QString &name, const QString &text, qint64 min, qint64 max, qint64 &value, QString *error)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    if (!ok || value < min || value > max)
        return failWith(error,
                        QStringLiteral("%1 needs a number in %2..%3").arg(boundedLogText(name)).arg(min).arg(max));
    return true;
}

// A value option's own check, so a missing value reads as a bad one.
bool readValue(const CommandLine &cl, const QCommandLineOption &option, const QString &text, CollectorOptions &o,
               QString *error)
{
    // Each value option has a single long name, so this is the name as the user typed it, e.g.
    // "--seed".
    const QString name = QStringLiteral("--") + option.names().constLast();
    qint64 value = 0;
    if (&option == &cl.repeat) {
        if (!readNumber(name, text, 1, MaxRepeat, value, error))
            return false;
        o.repeat = static_cast<int>(value);
    } else if (&option == &cl.backfill) {
        if (!readNumber(name, text, 0, MaxBackfillDays, value, error))
            return false;
        o.backfillDays = static_cast<int>(value);
    } else if (&option == &cl.seed) {
        if (!readNumber(name, text, 0, MaxSeed, value, error))
            return false;
        o.seed = static_cast<quint32>(value);
    } else if (&option == &cl.date || &option == &cl.from || &option == &cl.to) {
        // One branch serves three date options by binding a reference to the field that the option
        // fills.
        QDate &day = &option == &cl.date ? o.reportDate : &option == &cl.from ? o.adviseFrom : o.adviseTo;
        day = QDate::fromString(text, Qt::ISODate);
        // Besides a valid ISO date, the text must be exactly ten characters, so only the full
        // YYYY-MM-DD form passes.
        if (!day.isValid() || text.size() != 10)
            return failWith(error,
                            QStringLiteral("%1 needs a date YYYY-MM-DD, not \"%2\"").arg(name, boundedLogText(text)));
    } else if (&option == &cl.host) {
        if (text.isEmpty())
            return failWith(error, QStringLiteral("--host needs a host name"));
        o.adviseHost = text;
    } else if (&option == &cl.month) {
        // The month becomes the ISO date of its first day. Together with the seven-character check
        // below, only YYYY-MM is taken.
        o.reportMonth = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
        if (!o.reportMonth.isValid() || text.size() != 7)
            return failWith(error,
                            QStringLiteral("--month needs a month YYYY-MM, not \"%1\"").arg(boundedLogText(text)));
    } else if (&option == &cl.output) {
        if (text.isEmpty())
            return failWith(error, QStringLiteral("--output needs a file name"));
        o.reportOutput = text;
    } else if (!CapacityReportFormat::parse(text, o.monthFormat)) {
        return failWith(error,
                        QStringLiteral("--format needs text, csv, json or html, not \"%1\"").arg(boundedLogText(text)));
    } else {
        // For html, reportFormat keeps its default of Text.
        parseReportFormat(text, o.reportFormat); // html is the monthly report's alone, checked below
    }
    return true;
}

QString unknownArgument(const QString &argument)
{
    return QStringLiteral("unknown argument \"%1\"").arg(boundedLogText(argument));
}

// The reason for what QCommandLineParser refused, in the words getLicData has always used.
QString parseFailure(const CommandLine &cl, const QStringList &arguments)
{
    // Qt reports unknown names without dashes or values. The loop finds the word as typed, so
    // "--colour=red" is quoted whole. It matches on the part before '='.
    const QStringList unknown = cl.parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.constFirst();
        for (const QString &arg : arguments) {
            const QString spelled = arg.section(QLatin1Char('='), 0, 0);
            if (spelled == QLatin1String("--") + name || spelled == QLatin1Char('-') + name)
                return unknownArgument(arg);
        }
        // If no typed word matches, the name is rebuilt: one dash for a one-letter name, two for a
        // longer one.
        return unknownArgument((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Qt refuses a value option that comes last with no value. Running readValue on an empty value
    // gives that option's own reason. For "--repeat" that is "--repeat needs a number in
    // 1..100000".
    if (!arguments.isEmpty()) { // a value option last, its value missing
        for (const QCommandLineOption *option : cl.valueOptions()) {
            if (arguments.constLast() == QLatin1String("--") + option->names().constLast()) {
                CollectorOptions ignored;
                QString reason;
                readValue(cl, *option, QString(), ignored, &reason);
                return reason;
            }
        }
    }
    // Any other refusal uses Qt's own text.
    return boundedLogText(cl.parser.errorText());
}

} // namespace

bool parseCollectorArguments(const QStringList &arguments, CollectorOptions &options, QString *error)
{
    CommandLine cl;
    // Qt's parser treats the first word as the program name, so one is put in front of the user's
    // words.
    if (!cl.parser.parse(QStringList{QStringLiteral("getLicData")} + arguments))
        return failWith(error, parseFailure(cl, arguments));
    CollectorOptions o;
    o.help = cl.parser.isSet(cl.help);
    o.version = cl.parser.isSet(cl.version);
    // --help and --version return before any value or combination is checked, so "--help --repeat
    // 0" still succeeds with only the help flag set.
    if (o.help || o.version) {
        options = o;
        return true;
    }
    for (const QCommandLineOption *option : cl.valueOptions()) {
        if (cl.parser.isSet(*option) && !readValue(cl, *option, cl.parser.value(*option), o, error))
            return false;
    }
    o.report = cl.parser.isSet(cl.report);
    o.import = cl.parser.isSet(cl.import);
    o.migrate = cl.parser.isSet(cl.migrate);
    o.advise = cl.parser.isSet(cl.advise);
    o.allHosts = cl.parser.isSet(cl.allHosts);
    // backfillDays starts at -1, so a value of 0 or more means --backfill was given.
    if (o.migrate && (o.import || o.report || o.backfillDays >= 0 || o.advise))
        return failWith(error, QStringLiteral("--migrate goes alone"));
    if (o.advise && (o.import || o.report || o.backfillDays >= 0))
        return failWith(error, QStringLiteral("--advise goes without --report, --import and --backfill"));
    // These four options only make sense with --advise, whether or not their values were valid.
    if (!o.advise && (cl.parser.isSet(cl.host) || o.allHosts || cl.parser.isSet(cl.from) || cl.parser.isSet(cl.to)))
        return failWith(error, QStringLiteral("--host, --all-hosts, --from and --to go with --advise"));
    if (o.allHosts && !o.adviseHost.isEmpty())
        return failWith(error, QStringLiteral("--host and --all-hosts name different pools: give one"));
    if (o.adviseFrom.isValid() && o.adviseTo.isValid() && o.adviseFrom > o.adviseTo)
        return failWith(error, QStringLiteral("--from must not be after --to"));
    // monthFormat holds whatever --format said, and only its text and json values suit --advise.
    if (o.advise && o.monthFormat != CapacityReportFormat::Format::Text
        && o.monthFormat != CapacityReportFormat::Format::Json)
        return failWith(error, QStringLiteral("--advise prints text or json"));
    const QStringList positional = cl.parser.positionalArguments();
    // With --import, a single folder is allowed and a second word is named as unknown. Without
    // --import, the first word is named.
    if (!positional.isEmpty() && (!o.import || positional.size() > 1))
        return failWith(error, unknownArgument(positional.at(o.import ? 1 : 0)));
    if (o.import && !positional.isEmpty())
        o.importFolder = positional.constFirst();
    // --format passes without --report only when --advise is set. The other three options always
    // need --report.
    if (!o.report && (cl.parser.isSet(cl.date) || (cl.parser.isSet(cl.format) && !o.advise)
                      || cl.parser.isSet(cl.month) || cl.parser.isSet(cl.output)))
        return failWith(error, QStringLiteral("--date, --format, --month and --output go with --report"));
    // reportMonth is valid only when --month was given, which makes html and --output
    // monthly-only.
    if (!o.reportMonth.isValid() && (cl.parser.isSet(cl.output) || o.monthFormat == CapacityReportFormat::Format::Html))
        return failWith(error, QStringLiteral("--output and --format html go with --month"));
    if (o.reportMonth.isValid() && cl.parser.isSet(cl.date))
        return failWith(error, QStringLiteral("--date and --month name different reports: give one"));
    options = o;
    return true;
}

QString collectorUsage()
{
    const CommandLine cl;
    // Qt names the running executable in the first line; a test binary must read the same.
    const QString text = cl.parser.helpText();
    // Qt's first help line names the running executable. Everything from its first line end on is
    // kept, after a fixed usage line.
    return QStringLiteral("Usage: getLicData [options] [folder]") + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString collectorVersionLine()
{
    return QStringLiteral("getLicData ") + about::versionNumbers();
}

} // namespace seatwatch
