/*
 * Keeps at most maxChars characters, turns controls and separators into blanks, and appends how
 * many were cut.
 */
#include "util/LogText.h"

namespace seatwatch {

QString boundedLogText(QStringView text, qsizetype maxChars)
{
    QString out = text.left(maxChars).toString();
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // Example: 130 characters with maxChars 120 end with "... (10 more characters)".
    if (text.size() > maxChars)
        out += QStringLiteral("... (%1 more characters)").arg(text.size() - maxChars);
    return out;
}

} // namespace seatwatch
