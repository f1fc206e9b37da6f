#include "data/CollectorSettings.h"

#include "data/LicFileReader.h"
#include "data/LicLineWriter.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"
#include "util/LogText.h"

#include <QProcess>

namespace seatwatch {

namespace {

constexpr int MaxTimeoutSeconds = 24 * 60 * 60;
constexpr int MaxCatchupDays = 366;
constexpr int MaxExpiryWarnDays = 3660; // ten years: licences are bought for a few at most
constexpr qint64 MaxFileBytes = 1024 * 1024; // a settings file is a few lines

bool fail(QString *error, int lineNumber, const QString &reason)
{
    if (error)
        *error = QStringLiteral("getLicData.conf line %1: %2").arg(lineNumber).arg(reason);
    return false;
}

// A whole number in min..max, or false with a reason naming the key and the range.
bool boundedNumber(const QString &key, const QString &value, int min, int max, const QString &unit, int &number,
                   QString *reason)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < min || n > max) {
        *reason = QStringLiteral("%1 \"%2\" is not a number of %3 in %4..%5")
                      .arg(key, boundedLogText(value), unit).arg(min).arg(max);
        return false;
    }
    number = n;
    return true;
}

} // namespace

QStringList CollectorSettings::commandArguments() const
{
    QStringList args;
    if (!host.isEmpty())
        args << QStringLiteral("-lic_host") << host;
    if (!product.isEmpty())
        args << QStringLiteral("-product") << product;
    return args;
}

SettingApplied applyCollectorSetting(const QString &key, const QString &value, const ProgramFolder &programFolder,
                                     CollectorSettings &s, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        *reason = why;
        return SettingApplied::Refused;
    };
    if (key == QLatin1String("command")) {
        if (value.isEmpty())
            return refuse(QStringLiteral("command is empty"));
        s.command = value;
    } else if (key == QLatin1String("host")) {
        if (value.toUtf8().size() > MaxHostBytes)
            return refuse(QStringLiteral("host name of %1 bytes, longer than %2").arg(value.toUtf8().size()).arg(MaxHostBytes));
        s.host = value;
    } else if (key == QLatin1String("product")) {
        s.product = value;
    } else if (key == QLatin1String("timeout") || key == QLatin1String("run_deadline")
               || key == QLatin1String("catchup_days")) {
        const bool days = key == QLatin1String("catchup_days");
        int &number = days ? s.catchupDays : key == QLatin1String("timeout") ? s.timeoutSeconds : s.runDeadlineSeconds;
        if (!boundedNumber(key, value, days ? 0 : 1, days ? MaxCatchupDays : MaxTimeoutSeconds,
                           days ? QStringLiteral("days") : QStringLiteral("seconds"), number, reason))
            return SettingApplied::Refused;
    } else if (key == QLatin1String("expiry_warn_days") || key == QLatin1String("order_lead_days")) {
        int &days = key == QLatin1String("expiry_warn_days") ? s.expiryWarnDays : s.orderLeadDays;
        if (!boundedNumber(key, value, 0, MaxExpiryWarnDays, QStringLiteral("days"), days, reason))
            return SettingApplied::Refused;
    } else if (key == QLatin1String("archive") || key == QLatin1String("viewer_archive")) {
        const bool viewer = key == QLatin1String("viewer_archive");
        (viewer ? s.viewerArchive : s.archive) = value;
        if (!parseArchiveSetting(value, programFolder.path(), viewer ? s.viewerArchiveLocation : s.archiveLocation,
                                 reason)) {
            if (viewer && reason->startsWith(QLatin1String("archive ")))
                reason->prepend(QLatin1String("viewer_"));
            return SettingApplied::Refused;
        }
    } else if (key == QLatin1String("alert_at")) {
        if (!parseAlertThreshold(value, s.alertAt, reason)) {
            *reason = boundedLogText(*reason);
            return SettingApplied::Refused;
        }
    } else if (key == QLatin1String("alert_command")) {
        s.alertCommand = QProcess::splitCommand(value);
        if (s.alertCommand.isEmpty())
            return refuse(QStringLiteral("alert_command is empty"));
    } else if (key == QLatin1String("work_hours")) {
        if (!WorkingHours::parse(value, s.workHours, reason))
            return SettingApplied::Refused;
    } else if (key == QLatin1String("metrics_file")) {
        if (value.isEmpty())
            return refuse(QStringLiteral("metrics_file is empty"));
        s.metricsFile = value;
    } else if (key == QLatin1String("mode")) {
        if (value == QLatin1String("simulate"))
            s.simulate = true;
        else if (value == QLatin1String("live") || value.isEmpty())
            s.simulate = false;
        else
            return refuse(QStringLiteral("mode \"%1\" is neither live nor simulate").arg(boundedLogText(value)));
    } else {
        return SettingApplied::Unknown;
    }
    return SettingApplied::Applied;
}

bool alertCommandCanRun(const CollectorSettings &settings, QString *reason)
{
    // alert_at alone is a window-only threshold (crossings are still logged); a command with
    // neither a threshold nor the expiry warning would never run, which is surely a mistake.
    if (!settings.alertCommand.isEmpty() && !settings.alertAt.isSet() && settings.expiryWarnDays == 0) {
        *reason = QStringLiteral("alert_command needs alert_at or expiry_warn_days above 0; without either it never runs");
        return false;
    }
    return true;
}

bool parseCollectorSettings(const QString &text, const ProgramFolder &programFolder, CollectorSettings &settings,
                            QString *error)
{
    CollectorSettings s;
    parseArchiveSetting(QString(), programFolder.path(), s.archiveLocation, nullptr); // no archive= line: the default
    // CR LF, LF and a lone CR all end a line, as in the sample files.
    const QStringList lines = settingsLines(text);
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(error, n + 1, QStringLiteral("expected key=value, found \"%1\"").arg(boundedLogText(line)));
        const QString key = line.left(eq).trimmed();
        QString reason;
        switch (applyCollectorSetting(key, line.mid(eq + 1).trimmed(), programFolder, s, &reason)) {
        case SettingApplied::Applied:
            break;
        case SettingApplied::Unknown:
            return fail(error, n + 1, QStringLiteral("unknown key \"%1\"").arg(boundedLogText(key)));
        case SettingApplied::Refused:
            // archive= is said without the line, as the collector always said it; the reason is masked.
            if (key == QLatin1String("archive") || key == QLatin1String("viewer_archive")) {
                if (error)
                    *error = QStringLiteral("getLicData.conf: ") + reason;
                return false;
            }
            return fail(error, n + 1, reason);
        }
    }
    if (s.viewerArchive.isEmpty())
        s.viewerArchiveLocation = s.archiveLocation;
    if (QString reason; !alertCommandCanRun(s, &reason)) {
        if (error)
            *error = QStringLiteral("getLicData.conf: ") + reason;
        return false;
    }
    settings = s;
    return true;
}

QStringList settingsLines(const QString &text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

bool readCollectorSettings(const QString &programFolder, CollectorSettings &settings, QString *error)
{
    QByteArray bytes;
    bool existed = false;
    if (!readWholeFile(ProgramFolder(programFolder).settingsFile(), bytes, &existed, error, MaxFileBytes))
        return false;
    if (!existed)
        return parseCollectorSettings(QString(), ProgramFolder(programFolder), settings, error); // the defaults
    return parseCollectorSettings(decodeLine(bytes), ProgramFolder(programFolder), settings, error);
}

} // namespace seatwatch
