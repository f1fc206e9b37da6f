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

void SecondaryWindow::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event); // hides the window and ends a modal run
    if (event->isAccepted())
        m_closedByCloseBox = true;
}

} // namespace seatwatch
