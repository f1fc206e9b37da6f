#pragma once
// A text as a JSON string literal, for the reports' JSON: quotes and backslashes escaped,
// control characters and the two line separators JavaScript refuses written as \u escapes.
// Pure; nothing fails.
#include <QString>

namespace seatwatch {

QString jsonString(const QString &text);

} // namespace seatwatch
