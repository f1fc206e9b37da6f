/*
 * Builds and runs the administrator's alert command. alertCommandLine replaces every placeholder
 * in each word with the sample's values in a single left-to-right scan. sendAlert passes the
 * result to runLicCommand: the first word is the program and the rest are its arguments, bounded
 * by the timeout and the deadline.
 */
#include "collector/AlertCommand.h"

namespace seatwatch {

QStringList alertCommandLine(const QStringList &words, const LicData &sample, AlertEvent event, const QDate &expires)
{
    // For a usage alert {expires} becomes empty, so a word holding only that placeholder turns
    // into an empty argument.
    const std::pair<QLatin1String, QString> values[] = {
        {QLatin1String("{host}"), sample.LicHost},
        {QLatin1String("{in_use}"), QString::number(sample.CurrentUsers)},
        {QLatin1String("{max}"), QString::number(sample.MaxLicense)},
        {QLatin1String("{available}"), QString::number(sample.AvailableLicense)},
        {QLatin1String("{date}"), sample.TDate},
        {QLatin1String("{time}"), sample.TTime},
        {QLatin1String("{event}"), event == AlertEvent::Expiry ? QStringLiteral("expiry") : QStringLiteral("usage")},
        {QLatin1String("{expires}"), event == AlertEvent::Expiry ? expires.toString(Qt::ISODate) : QString()}};
    QStringList line;
    for (QString word : words) {
        // One pass over the word, so a value that looks like a placeholder stays as it is.
        QString out;
        // At each position the placeholders are tried in turn. A match appends its value and skips
        // the name; otherwise one character is copied. Example: with max 10, "n={max}{x}" becomes
        // "n=10{x}".
        for (qsizetype i = 0; i < word.size();) {
            bool replaced = false;
            for (const auto &[name, value] : values) {
                if (QStringView(word).mid(i).startsWith(name)) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += word.at(i++);
        }
        line << out;
    }
    return line;
}

LicCommandResult sendAlert(const QStringList &words, const LicData &sample, AlertEvent event, const QDate &expires,
                           int timeoutSeconds, const RunDeadline &deadline)
{
    const QStringList line = alertCommandLine(words, sample, event, expires);
    // The command's output is capped at 64 KiB.
    return runLicCommand(line.front(), line.mid(1), timeoutSeconds, 64 * 1024, QStringLiteral("alert command"),
                         deadline);
}

} // namespace seatwatch
