// Every host's user hours added per user on SQLite: its rows read once as they lie and summed
// here. SQLite would sort every row of the range by user for the same sums, which over a year of
// fifty hosts is a million rows; the rows come in the key's order, host and day first, so a day's
// figures are looked up once per day.
#include "archive/ArchiveTypes.h"
#include "archive/NumberRows.h"
#include "archive/UserDayStore.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace seatwatch {

namespace {

struct DayCover {
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    std::string lastAt; // empty: unknown
};

struct UserSums {
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    std::vector<bool> days;
    int daysSeen = 0;
    std::string firstAt;
    std::string lastAt; // empty: none known
};

std::string dayKey(std::string_view host, std::string_view day)
{
    std::string key(host);
    key += '\n';
    key += day;
    return key;
}

} // namespace

bool scanAllHostsUserHours(QSqlDatabase &db, const QDate &from, const QDate &to, QVector<UserTime> &users, QString *error)
{
    const QStringList range{archiveDayText(from), archiveDayText(to)};
    std::unordered_map<std::string, DayCover> covers;
    if (!forEachNumberRow(db, ArchiveDialect::Sqlite,
                          QStringLiteral("SELECT host, day, covered_secs, none_free_secs, last_at FROM license_daily"
                                         " WHERE day >= ? AND day <= ?"),
                          range, QStringLiteral("reading the days of all hosts"),
                          [&covers](const NumberRow &row) {
                              covers[dayKey(row.text(0), row.text(1))] = {row.at(2), row.at(3), std::string(row.text(4))};
                          },
                          error, 0b10011))
        return false;
    const qint64 firstDay = from.toJulianDay();
    const size_t dayCount = size_t(std::max<qint64>(0, to.toJulianDay() - firstDay + 1));
    std::unordered_map<std::string, UserSums> sums;
    std::string lastHost, lastDay;
    bool started = false;
    const DayCover *cover = nullptr;
    qint64 dayIndex = 0;
    // The same sums as readUserHours over every host: an open row adds its day's cover since it
    // opened and was last seen at the day's latest sample; a day counts once per user.
    if (!forEachNumberRow(
            db, ArchiveDialect::Sqlite,
            QStringLiteral("SELECT host, day, user_name, covered_secs, none_free_secs, first_at, last_at, open_from_secs,"
                           " open_from_none_free_secs FROM license_user_daily WHERE day >= ? AND day <= ?"),
            range, QStringLiteral("reading the user hours of all hosts"),
            [&](const NumberRow &row) {
                if (!started || row.text(0) != lastHost || row.text(1) != lastDay) {
                    started = true;
                    lastHost = row.text(0);
                    lastDay = row.text(1);
                    const auto it = covers.find(dayKey(lastHost, lastDay));
                    cover = it != covers.end() ? &it->second : nullptr;
                    dayIndex = QDate::fromString(QString::fromStdString(lastDay), Qt::ISODate).toJulianDay() - firstDay;
                }
                UserSums &u = sums[std::string(row.text(2))];
                const bool open = !row.isNull(7);
                u.coveredSecs += row.at(3) + (open && cover ? cover->coveredSecs - row.at(7) : 0);
                u.noneFreeSecs += row.at(4) + (open && !row.isNull(8) && cover ? cover->noneFreeSecs - row.at(8) : 0);
                if (dayIndex >= 0 && size_t(dayIndex) < dayCount) {
                    if (u.days.empty())
                        u.days.resize(dayCount);
                    if (!u.days[size_t(dayIndex)]) {
                        u.days[size_t(dayIndex)] = true;
                        ++u.daysSeen;
                    }
                }
                const std::string_view first = row.text(5);
                if (u.firstAt.empty() || first < u.firstAt)
                    u.firstAt = first;
                const std::string_view last = open ? (cover ? std::string_view(cover->lastAt) : std::string_view())
                                                   : row.text(6);
                if (!last.empty() && last > u.lastAt)
                    u.lastAt = last;
            },
            error, 0b1100111))
        return false;
    users.clear();
    users.reserve(qsizetype(sums.size()));
    for (const auto &[name, u] : sums) {
        UserTime t;
        t.user = QString::fromStdString(name);
        t.hours = u.coveredSecs / 3600.0;
        t.hoursNoneFree = u.noneFreeSecs / 3600.0;
        t.daysSeen = u.daysSeen;
        t.firstSeen = archiveTime(QString::fromStdString(u.firstAt));
        t.lastSeen = archiveTime(QString::fromStdString(u.lastAt));
        users.append(t);
    }
    std::sort(users.begin(), users.end(), [](const UserTime &a, const UserTime &b) { return a.user < b.user; });
    return true;
}

} // namespace seatwatch
