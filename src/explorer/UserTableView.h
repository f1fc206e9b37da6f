#pragma once
// Who uses the licences: one row per user of the range with the hours on licence, the days
// seen, when last seen and the hours held while no licence was free. Sorted by clicking a
// header, numbers and times by value; a double-clicked row names its user through
// userActivated. Data in through a setter, out as CSV.
#include "data/UserHours.h"

#include <QVector>
#include <QWidget>

class QTableWidget;

namespace seatwatch {

class UserTableView : public QWidget {
    Q_OBJECT
public:
    explicit UserTableView(QWidget *parent = nullptr);

    void setUsers(const QVector<UserTime> &users);
    const QVector<UserTime> &users() const { return m_users; }
    // The table as shown (its order), one header line, LF line ends.
    QString toCsv() const;

signals:
    void userActivated(const QString &user);

private:
    QVector<UserTime> m_users;
    QTableWidget *m_table;
};

} // namespace seatwatch
