#pragma once
// The capacity answer's line above a planning view ("Buy 4 more now: ..."): bold, wrapped,
// plain text (host names come from the archive), empty without an answer.
#include "planning/CapacityAnswer.h"

#include <QLabel>

namespace seatwatch {

inline QLabel *newAnswerLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

inline void showAnswer(QLabel *label, const CapacityAnswer &answer)
{
    label->setText(answer.hasSamples ? answer.sentence() : QString());
}

} // namespace seatwatch
