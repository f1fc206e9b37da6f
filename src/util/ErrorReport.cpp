/*
 * Builds the error box text as eight lines joined by CR LF, framed by rows of 88 stars.
 */
#include "util/ErrorReport.h"

#include "util/vendor.h"

#include <QStringList>

namespace seatwatch {

QString buildErrorReport(const ErrorInfo &error, const QString &message)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList lines;
    lines << QString(88, QLatin1Char('*'));
    // Example: number 53 and source "load" give "* E R R O R: 53 (load)".
    lines << QStringLiteral("* E R R O R: ") + QString::number(error.number) + QStringLiteral(" (")
                 + error.source + QLatin1Char(')');
    lines << QString(63, QLatin1Char('*')) + QLatin1Char(' ');
    lines << QStringLiteral("* SysErr: ") + error.description;
    lines << QStringLiteral("*");
    lines << QStringLiteral("* ") + message;
    lines << QStringLiteral("*            Report bugs to: ") + QLatin1String(vendor::bugEmail);
    lines << QString(88, QLatin1Char('*'));
    return lines.join(crlf);
}

} // namespace seatwatch
