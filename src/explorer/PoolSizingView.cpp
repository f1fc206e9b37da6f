/*
 * Shows the pool-sizing answer as an answer label, a sentence, a read-only table with one row per
 * pool size, and a footnote. setCapacityAnswer and setPoolSizing work independently of each other.
 * setPoolSizing rebuilds the whole table from the sizing's rows, in reverse order, and marks the
 * current and suggested sizes.
 */
#include "explorer/PoolSizingView.h"

#include "explorer/AnswerLabel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace seatwatch {

namespace {

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    // Without the editable flag, and with NoEditTriggers set, no cell can be edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// One decimal place, so 12.34 reads "12.3".
QString hoursCell(double hours) { return QString::number(hours, 'f', 1); }

} // namespace

PoolSizingView::PoolSizingView(QWidget *parent)
    : QWidget(parent), m_answer(newAnswerLabel(QStringLiteral("poolSizingAnswer"), this)), m_sentence(new QLabel(this)), m_table(new QTableWidget(this)), m_footnote(new QLabel(this))
{
    setObjectName(QStringLiteral("poolSizingView"));
    m_sentence->setObjectName(QStringLiteral("poolSizingSentence"));
    m_sentence->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("poolSizingTable"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({tr("Pool size"), tr("Hours short"), tr("Hours short a month"),
                                        tr("Days affected"), tr("Denied")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_footnote->setObjectName(QStringLiteral("poolSizingFootnote"));
    m_footnote->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_answer);
    layout->addWidget(m_sentence);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footnote);
}

void PoolSizingView::setCapacityAnswer(const CapacityAnswer &answer)
{
    showAnswer(m_answer, answer);
}

void PoolSizingView::setPoolSizing(const PoolSizing &sizing)
{
    m_sizing = sizing;
    m_sentence->setText(sizing.sentence());
    m_footnote->setText(sizing.footnote());
    const QVector<PoolSizeRow> &rows = sizing.rows();
    // Setting the row count drops any surplus rows left from an earlier sizing; the cells set
    // below replace those in the remaining rows.
    m_table->setRowCount(int(rows.size()));
    // Largest pool first, the way a buyer reads "how many do we need".
    for (int i = 0; i < rows.size(); ++i) {
        // Table row i shows the sizing's rows from the end; with three rows, table rows 0, 1 and 2
        // show rows 2, 1 and 0.
        const PoolSizeRow &row = rows[rows.size() - 1 - i];
        QString size = QString::number(row.size);
        // A row that is both current and suggested gets both marks, current first.
        if (row.current)
            size += tr(" (current)");
        if (row.suggested)
            size += tr(" (suggested)");
        m_table->setItem(i, 0, cell(size, Qt::AlignLeft | Qt::AlignVCenter));
        m_table->setItem(i, 1, cell(hoursCell(row.hoursShort)));
        m_table->setItem(i, 2, cell(hoursCell(row.hoursShortPerMonth)));
        m_table->setItem(i, 3, cell(QString::number(row.daysAffected)));
        // A missing denial count reads "unknown" rather than 0.
        m_table->setItem(i, 4, cell(row.denied ? QString::number(*row.denied) : tr("unknown")));
        for (int c = 0; c < m_table->columnCount(); ++c) {
            QTableWidgetItem *item = m_table->item(i, c);
            QFont font = item->font();
            // Bold is set for the current row and cleared for all others, so at most that row
            // stands out; the suggested row also gets a lightened highlight background.
            font.setBold(row.current);
            item->setFont(font);
            if (row.suggested)
                item->setBackground(palette().highlight().color().lighter(170));
        }
    }
}

} // namespace seatwatch
