#include "about/SecondaryWindow.h"

#include "ui/FormLook.h"

#include <QCloseEvent>

namespace seatwatch {

SecondaryWindow::SecondaryWindow(int clientWidthTwips, int clientHeightTwips, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(formlook::pixels(clientWidthTwips), formlook::pixels(clientHeightTwips));
    setFont(formlook::sansSerifFont(8.25, false));
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    m_closedByCloseBox = false;
    QDialog::showEvent(event);
}

void SecondaryWindow::reject()
{
    // QDialog's close handling rejects too: then hide as a dialog does; otherwise (Esc) close.
    if (m_closing)
        QDialog::reject();
    else
        close();
}

void SecondaryWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    QDialog::closeEvent(event); // hides the window and ends a modal run
    m_closing = false;
    if (event->isAccepted())
        m_closedByCloseBox = true;
}

} // namespace seatwatch
