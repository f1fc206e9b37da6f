/*
 * Escapes a host name byte by byte into a folder name; "%" is not a kept byte, so it becomes "%25"
 * and an escape cannot be confused with literal text, while "lic srv" becomes "lic%20srv".
 */
#include "service/HostFolderName.h"

namespace seatwatch {

namespace {

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

} // namespace

QString hostFolderName(const QString &host)
{
    const QByteArray bytes = host.toUtf8();
    // These two names consist of kept bytes alone yet would climb, so they are escaped by hand.
    if (bytes == ".")
        return QStringLiteral("%2E");
    if (bytes == "..")
        return QStringLiteral("%2E%2E");
    static const char hex[] = "0123456789ABCDEF";
    QString name;
    name.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptAsIs(c)) {
            name += QLatin1Char(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            name += QLatin1Char('%');
            name += QLatin1Char(hex[byte >> 4]);
            name += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return name;
}

} // namespace seatwatch
