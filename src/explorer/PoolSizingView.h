#pragma once
// The pool-sizing table, led by the capacity answer ("buy N by DATE", poolSizingAnswer): one row per pool size with the hours short, the days affected and
// the denials meanwhile; today's size marked, the suggested one highlighted and said in one
// sentence above the table, with a footnote on whether denials were known. Data in through a
// setter only.
#include "planning/CapacityAnswer.h"
#include "planning/PoolSizing.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace seatwatch {

class PoolSizingView : public QWidget {
    Q_OBJECT
public:
    explicit PoolSizingView(QWidget *parent = nullptr);

    void setPoolSizing(const PoolSizing &sizing);
    const PoolSizing &poolSizing() const { return m_sizing; }
    void setCapacityAnswer(const CapacityAnswer &answer);

private:
    PoolSizing m_sizing;
    QLabel *m_answer;
    QLabel *m_sentence;
    QTableWidget *m_table;
    QLabel *m_footnote;
};

} // namespace seatwatch
