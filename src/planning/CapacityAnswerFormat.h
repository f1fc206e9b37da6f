#pragma once
// getLicData --advise's two formats of a capacity answer (planning/CapacityAnswer): text for a
// person (the answer first, then its figures and the sizes table) and JSON for scripts (one
// object; dates YYYY-MM-DD or null, hours with two decimals). Pure.
#include "planning/CapacityAnswer.h"

namespace seatwatch {

namespace CapacityAnswerFormat {

enum class Format { Text, Json };

bool parse(const QString &name, Format &format);
QString text(const CapacityAnswer &answer);
QString json(const CapacityAnswer &answer);
QString format(const CapacityAnswer &answer, Format format);

} // namespace CapacityAnswerFormat

} // namespace seatwatch
