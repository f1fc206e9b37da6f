#pragma once
// Text from outside (a report line, a settings value, a command's error output) made fit
// for a one-line log entry: control characters (CR, LF, TAB...) become blanks, and text
// longer than maxChars is cut, saying how much was left out. Nothing here fails.
#include <QString>
#include <QStringView>

namespace seatwatch {

QString boundedLogText(QStringView text, qsizetype maxChars = 120);

} // namespace seatwatch
