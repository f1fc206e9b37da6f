#include "collector/CollectorOptions.h"

#include "util/LogText.h"

namespace seatwatch {

namespace {

constexpr int MaxRepeat = 100000;
constexpr int MaxBackfillDays = 366;

bool numberArgument(const QStringList &args, int &i, qint64 min, qint64 max, qint64 &value, QString *error)
{
    const QString name = args[i];
    bool ok = false;
    if (i + 1 < args.size())
        value = args[++i].toLongLong(&ok);
    if (!ok || value < min || value > max) {
        if (error)
            *error = QStringLiteral("%1 needs a number in %2..%3").arg(boundedLogText(name)).arg(min).arg(max);
        return false;
    }
    return true;
}

} // namespace

bool parseCollectorArguments(const QStringList &arguments, CollectorOptions &options, QString *error)
{
    CollectorOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        qint64 value = 0;
        if (arg == QLatin1String("--repeat")) {
            if (!numberArgument(arguments, i, 1, MaxRepeat, value, error))
                return false;
            o.repeat = static_cast<int>(value);
        } else if (arg == QLatin1String("--backfill")) {
            if (!numberArgument(arguments, i, 0, MaxBackfillDays, value, error))
                return false;
            o.backfillDays = static_cast<int>(value);
        } else if (arg == QLatin1String("--report")) {
            o.report = true;
        } else if (arg == QLatin1String("--date") || arg == QLatin1String("--format")) {
            const QString value = i + 1 < arguments.size() ? arguments[++i] : QString();
            const QDate date = QDate::fromString(value, Qt::ISODate);
            if (arg == QLatin1String("--date") && date.isValid() && value.size() == 10) {
                o.reportDate = date;
            } else if (arg == QLatin1String("--format") && parseReportFormat(value, o.reportFormat)) {
            } else {
                if (error)
                    *error = QStringLiteral("%1 needs %2, not \"%3\"")
                                 .arg(arg, arg == QLatin1String("--date") ? QStringLiteral("a date YYYY-MM-DD")
                                                                         : QStringLiteral("text, csv or json"),
                                      boundedLogText(value));
                return false;
            }
        } else if (arg == QLatin1String("--seed")) {
            if (!numberArgument(arguments, i, 0, 0xffffffffLL, value, error))
                return false;
            o.seed = static_cast<quint32>(value);
        } else if (arg == QLatin1String("--import")) {
            o.import = true;
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                o.importFolder = arguments[++i];
        } else {
            if (error)
                *error = QStringLiteral("unknown argument \"%1\"").arg(boundedLogText(arg));
            return false;
        }
    }
    if (!o.report && (o.reportDate.isValid() || arguments.contains(QLatin1String("--format")))) {
        if (error)
            *error = QStringLiteral("--date and --format go with --report");
        return false;
    }
    options = o;
    return true;
}

} // namespace seatwatch
