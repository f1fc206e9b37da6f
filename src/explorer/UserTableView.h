#pragma once
// Who uses the licences: one row per user of the range with the hours on licence, the days
// seen, when last seen and the hours held while no licence was free. Sorted by clicking a
// header, numbers and times by value; a double-clicked row names its user through
// userActivated; that user's holdings then show under the table
// (HoldingsStrip). Data in through setters, out as CSV.
#include "archive/HoldingIntervals.h"
#include "data/UserHours.h"

#include <QVector>
#include <QWidget>

class QTableWidget;

namespace seatwatch {
class HoldingsStrip;
}

namespace seatwatch {

class UserTableView : public QWidget {
    Q_OBJECT
public:
    explicit UserTableView(QWidget *parent = nullptr);

    void setUsers(const QVector<UserTime> &users);
    const QVector<UserTime> &users() const { return m_users; }
    // One user's holdings over from..to; an empty user hides them.
    void setHoldings(const QString &user, const QDate &from, const QDate &to, const QVector<HoldingInterval> &holdings);
    // The table as shown (its order), one header line, LF line ends.
    QString toCsv() const;

signals:
    void userActivated(const QString &user);

private:
    QVector<UserTime> m_users;
    QTableWidget *m_table;
    HoldingsStrip *m_strip;
};

} // namespace seatwatch
