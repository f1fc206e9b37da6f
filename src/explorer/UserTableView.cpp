/*
 * Shows a list of UserTime records as a sortable, read-only table above a HoldingsStrip. setUsers
 * copies the records and fills one row per record. Each name cell carries its record's index, so
 * that after header clicks reorder the rows, toCsv can still reach the right data. Cells sort by a
 * stored value rather than by their text, and setHoldings only forwards to the strip.
 */
#include "explorer/UserTableView.h"

#include "data/SampleCsv.h"
#include "explorer/HoldingsStrip.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace seatwatch {

namespace {

// The column order must match the header labels set in the constructor. ColumnCount comes last and
// so gives the five columns.
enum Column { User, Hours, DaysSeen, LastSeen, HoursNoneFree, ColumnCount };

// Where the row's user sits in m_users, kept on the first cell so sorting cannot lose it.
constexpr int UserIndexRole = Qt::UserRole;
// This role holds each cell's sort key: the raw string, number or QDateTime behind the formatted
// text.
constexpr int SortRole = Qt::UserRole + 1;

// A cell that sorts by the value under SortRole, not by its text ("16.0" after "8.0").
class SortedCell : public QTableWidgetItem {
public:
    SortedCell(const QString &text, const QVariant &key, Qt::Alignment align) : QTableWidgetItem(text)
    {
        setData(SortRole, key);
        setTextAlignment(align);
        // Without ItemIsEditable, cells stay uneditable even if the edit triggers change.
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        // QVariant::compare yields Unordered for keys it cannot compare, and that counts as not
        // less. For Last seen it orders by QDateTime, whereas the month-first text would put a
        // January of a later year before a December of an earlier one.
        return QVariant::compare(data(SortRole), other.data(SortRole)) == QPartialOrdering::Less;
    }
};

QString timeText(const QDateTime &t) { return t.toString(QStringLiteral("MM-dd-yyyy HH:mm")); }

} // namespace

UserTableView::UserTableView(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this)), m_strip(new HoldingsStrip(this))
{
    setObjectName(QStringLiteral("userTableView"));
    m_table->setObjectName(QStringLiteral("tblUsers"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {tr("User"), tr("Hours on licence"), tr("Days seen"), tr("Last seen"), tr("Hours with none free")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(User, Qt::AscendingOrder); // by name until a header is clicked
    // The clicked column is ignored. The name is read from the User cell of the row at its current
    // position, so it is right after sorting.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (const QTableWidgetItem *item = m_table->item(row, User))
            emit userActivated(item->text());
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_strip);
}

void UserTableView::setHoldings(const QString &user, const QDate &from, const QDate &to,
                                const QVector<HoldingInterval> &holdings)
{
    m_strip->setHoldings(user, from, to, holdings);
}

void UserTableView::setUsers(const QVector<UserTime> &users)
{
    m_users = users;
    // Filling a sorted table moves rows under the loop: sort once, after.
    const bool sorted = m_table->isSortingEnabled();
    m_table->setSortingEnabled(false);
    // Setting the count shrinks or grows the table to the new list, and every row is then refilled
    // by setItem.
    m_table->setRowCount(int(users.size()));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < users.size(); ++i) {
        const UserTime &u = users[i];
        auto *name = new SortedCell(u.user, u.user, Qt::AlignLeft | Qt::AlignVCenter);
        name->setData(UserIndexRole, i);
        m_table->setItem(i, User, name);
        m_table->setItem(i, Hours, new SortedCell(QString::number(u.hours, 'f', 1), u.hours, right));
        m_table->setItem(i, DaysSeen, new SortedCell(QString::number(u.daysSeen), u.daysSeen, right));
        m_table->setItem(i, LastSeen, new SortedCell(timeText(u.lastSeen), u.lastSeen, right));
        m_table->setItem(i, HoursNoneFree,
                         new SortedCell(QString::number(u.hoursNoneFree, 'f', 1), u.hoursNoneFree, right));
    }
    // Turning sorting back on re-sorts the whole table once, by the header's current column and
    // order.
    m_table->setSortingEnabled(sorted);
}

QString UserTableView::toCsv() const
{
    QString csv = QStringLiteral("user,hours,days_seen,last_seen,hours_none_free\n");
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Rows are read in display order, but values come from m_users through the stored index.
        // The CSV therefore carries two decimals and seconds, unlike the one-decimal, minute-level
        // text in the cells.
        const UserTime &u = m_users.at(m_table->item(row, User)->data(UserIndexRole).toInt());
        csv += QStringLiteral("%1,%2,%3,%4,%5\n")
                   .arg(csvField(u.user), QString::number(u.hours, 'f', 2), QString::number(u.daysSeen),
                        u.lastSeen.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        QString::number(u.hoursNoneFree, 'f', 2));
    }
    return csv;
}

} // namespace seatwatch
