#pragma once
// Text for standard output or error, written whole and flushed at once, so a report or a
// usage message is never held back behind a later log line. Nothing is left to report a failure to.
#include <QByteArray>

#include <cstdio>

namespace seatwatch {

inline void print(FILE *stream, const QByteArray &text)
{
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
    std::fflush(stream);
}

} // namespace seatwatch
