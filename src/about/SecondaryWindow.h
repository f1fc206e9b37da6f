#pragma once
// Common ground of the About box and the help window: a fixed-size dialog with a title bar and
// a close box only, which remembers whether it was last closed by its close box. The OK buttons
// merely hide their window; closing it by the close box (or Esc) means the owner should unload it.
#include <QDialog>

namespace seatwatch {

class SecondaryWindow : public QDialog {
    Q_OBJECT
public:
    SecondaryWindow(int clientWidthTwips, int clientHeightTwips, QWidget *parent = nullptr);

    // True once the close box (or any other close request) has closed the window since it was last shown.
    bool closedByCloseBox() const { return m_closedByCloseBox; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc: unloads the window as its close box does, rather than only hiding it.
    void reject() override;

private:
    bool m_closedByCloseBox = false;
    bool m_closing = false;
};

} // namespace seatwatch
