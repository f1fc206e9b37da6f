#include "ui/QtMessageSink.h"

#include <QMessageBox>

namespace seatwatch {

void QtMessageSink::show(const QString &text, const QString &title, BoxIcon icon)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case BoxIcon::None: qtIcon = QMessageBox::NoIcon; break;
    case BoxIcon::Critical: qtIcon = QMessageBox::Critical; break;
    case BoxIcon::Exclamation: qtIcon = QMessageBox::Warning; break;
    case BoxIcon::Information: qtIcon = QMessageBox::Information; break;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // Qt breaks lines at LF alone
    QMessageBox box(qtIcon, title, shown, QMessageBox::Ok, m_parent);
    // File names and collector reasons come from outside: "<b>x</b>.txt" is a name, not markup.
    box.setTextFormat(Qt::PlainText);
    // The error report is a framed block of asterisks: keep its columns aligned.
    if (text.startsWith(QLatin1Char('*')))
        box.setStyleSheet(QStringLiteral("QLabel{font-family: monospace;}"));
    box.exec();
}

} // namespace seatwatch
