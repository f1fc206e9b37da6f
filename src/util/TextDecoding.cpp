/*
 * Tries strict UTF-8 first and falls back to the 8-bit decoding only when some byte sequence is
 * invalid.
 */
#include "util/TextDecoding.h"

#include <QStringDecoder>

namespace seatwatch {

QString decodeReportText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes); // the ANSI code page
#else
    return QString::fromLatin1(bytes);
#endif
}

} // namespace seatwatch
