#pragma once
// A date typed as text or picked from a calendar, the two applied the same way: a click in the
// calendar, or Enter or leaving the field after typing, makes the field's date and emits
// dateChanged once when it differs. Typed text that is no date (month 13, 30 February, letters)
// is refused visibly: the text stays for correcting, the field turns red, refused() says so,
// and the date stays what it was. Takes MM-dd-yyyy (the shown form, one-digit parts and "/" or
// "." as separators too) and yyyy-MM-dd.
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace seatwatch {

class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Shows date and clears a refusal; emits nothing (the caller set it).
    void setDate(const QDate &date);
    bool isRefused() const { return m_refused; }
    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

    // The date typed text names, or an invalid one.
    static QDate parse(const QString &text);
    static QString format(const QDate &date);

signals:
    void dateChanged(const QDate &date);
    void refused(const QString &text);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void apply();
    void pick(const QDate &date);
    void markRefused(bool refused);

    QDate m_date;
    bool m_refused = false;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace seatwatch
