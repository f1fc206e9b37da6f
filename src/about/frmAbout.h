#pragma once
// The About box: the program's title, version, copyright, the maker's name and logo, an author
// credit and a disclaimer. Its texts come from the core's about texts; it reads no files.
#include "about/SecondaryWindow.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace seatwatch {

class frmAbout : public SecondaryWindow {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // The load step: replaces the designer captions with the real texts. Its owner runs it
    // once for each instance, right after creating it.
    void Form_Load();

private slots:
    void okBut_Click();

private:
    QFrame *Frame1;
    QLabel *mainLbl[3];
    QLabel *Image1;
    QLabel *Label1;
    QLabel *authorLbl;
    QPlainTextEdit *txtInfo;
    QPushButton *okBut;
};

} // namespace seatwatch
