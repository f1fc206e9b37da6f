/*
 * A line edit whose date changes only through apply(). Enter, leaving the field after an edit, and
 * a calendar pick all parse the current text: a valid date is reformatted, stored and announced
 * once, and an invalid one turns the field red and emits refused. setDate skips apply and emits
 * nothing. The calendar is a child popup, shown just under the field on demand.
 */
#include "explorer/DateField.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QStyle>

namespace seatwatch {

namespace {
const QString kShown = QStringLiteral("MM-dd-yyyy");
} // namespace

DateField::DateField(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(kShown.toLower());
    // The calendar is a popup of its own, parented to the field so the field finds and owns it.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calPopup"));
    // Qt::Popup makes the calendar a window of its own despite its parent, and it closes when the
    // user clicks elsewhere.
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    QAction *open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("actCalendar"));
    open->setToolTip(QStringLiteral("Choose from a calendar"));
    connect(open, &QAction::triggered, this, &DateField::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateField::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateField::pick);
    connect(this, &QLineEdit::returnPressed, this, &DateField::apply);
    // Typing clears the red state at once, before the text is applied again.
    connect(this, &QLineEdit::textEdited, this, [this] { markRefused(false); });
}

QString DateField::format(const QDate &date)
{
    return date.toString(kShown);
}

QDate DateField::parse(const QString &text)
{
    // Month comes first: 3/7/2024 gives March 7. Out-of-range parts such as month 13 make QDate
    // invalid, which apply() treats as refused.
    static const QRegularExpression american(QStringLiteral("^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})\\s*$"));
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    QRegularExpressionMatch m = american.match(text);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    m = iso.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

void DateField::setDate(const QDate &date)
{
    m_date = date;
    setText(format(date));
    markRefused(false);
}

void DateField::showCalendar()
{
    if (m_date.isValid())
        m_calendar->setSelectedDate(m_date);
    m_calendar->adjustSize();
    // Global coordinates are needed because the popup is a top-level window; it opens just below
    // the field's bottom-left corner.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

void DateField::pick(const QDate &date)
{
    m_calendar->hide();
    setText(format(date));
    // The pick goes through apply(), so dateChanged fires only when the picked date differs from
    // the current one.
    apply();
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the calendar takes the focus away without the user having finished typing.
    if (event->reason() != Qt::PopupFocusReason && isModified())
        apply();
}

void DateField::apply()
{
    // Cleared first so that the focus-out following Enter finds nothing modified and does not
    // apply the same text twice.
    setModified(false);
    const QDate typed = parse(text());
    if (!typed.isValid()) {
        markRefused(true);
        emit refused(text());
        return;
    }
    markRefused(false);
    // Normalises the text even when the date is unchanged, so 3/7/2024 becomes 03-07-2024.
    setText(format(typed));
    if (typed == m_date)
        return;
    m_date = typed;
    emit dateChanged(typed);
}

void DateField::markRefused(bool refused)
{
    // Skipping an unchanged state avoids resetting the style sheet and tooltip on every keystroke.
    if (refused == m_refused)
        return;
    m_refused = refused;
    setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #FFD6D6; color: #000000; }") : QString());
    setToolTip(refused ? QStringLiteral("Not a date: type it as MM-DD-YYYY or choose it from the calendar.") : QString());
}

} // namespace seatwatch
