#pragma once
// The user guide: an HTML page shipped inside the program (a Qt resource), shown in a text
// browser with links between its sections, a Find field (Enter / F3 for the next place,
// Shift+F3 for the previous one), Back and Contents. An ordinary window that stays open beside
// the main window until closed (Esc closes it too); it reads nothing from disk and cannot fail.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace seatwatch {

class UserGuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit UserGuideWindow(QWidget *parent = nullptr);

    static QUrl guideUrl(); // qrc:/guide/userguide.html

    // Selects the next (or previous) place of text, going round at the end; false and
    // "Not found" in the status label when the guide does not hold it.
    bool find(const QString &text, bool backwards = false);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
    QLineEdit *m_findEdit;
    QPushButton *m_findNext;
    QPushButton *m_findPrevious;
    QPushButton *m_back;
    QPushButton *m_contents;
    QLabel *m_findStatus;
};

} // namespace seatwatch
