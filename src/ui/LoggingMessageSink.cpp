/*
 * Appends each message box as one line, reopening the file for every box. CR and LF in the text
 * are escaped so a record never spans lines. The icon is written as its enum's integer value.
 */
#include "ui/LoggingMessageSink.h"

#include <QFile>

namespace seatwatch {

void LoggingMessageSink::show(const QString &text, const QString &title, BoxIcon icon)
{
    QFile file(m_path);
    // If the file cannot be opened, the box is silently dropped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString escaped = text;
    escaped.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    file.write((title + QLatin1Char('\t') + QString::number(int(icon)) + QLatin1Char('\t') + escaped + QLatin1Char('\n'))
                   .toUtf8());
}

} // namespace seatwatch
