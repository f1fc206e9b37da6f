#pragma once
// One user's hours on licence, as the daily and monthly reports list their top users (most
// first). A plain value; nothing here fails.
#include <QString>

namespace seatwatch {

struct UserHours {
    QString user;
    double hours = 0;
};

} // namespace seatwatch
