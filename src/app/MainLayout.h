#pragma once
// The controls of the main window, their places, texts, colours and fonts, and its menu.
// Places are kept in the window's design unit (twips, 15 to a pixel at 96 dpi) so the table
// reads like the design; every control carries its design name as objectName.
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;
class QString;

namespace seatwatch {

class LicChart;

struct MainControls {
    QFrame *frameMainTabStrip = nullptr;
    QGroupBox *licFrm0 = nullptr;
    QGroupBox *licFrm1 = nullptr;
    QCheckBox *cbTurnOnLicense = nullptr;
    QLabel *lblQueryPeriod = nullptr;
    QComboBox *cmQueryMin = nullptr;
    QLabel *timeLeftLbl = nullptr;
    QLabel *butLicStatus = nullptr;
    QComboBox *swHistoricalCombo = nullptr;
    QPushButton *butViewHD = nullptr;
    QPlainTextEdit *txtDetail = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *headerLbl = nullptr;
    QLabel *swTitleLbl = nullptr;
    QLabel *lblDebug = nullptr;
    QPushButton *butGetData = nullptr;
    QPushButton *swResetBut = nullptr;
    QCheckBox *cbShowLegend = nullptr;
    LicChart *MSChart1 = nullptr;
    QLabel *loadDataLabel = nullptr;
    QTimer *workingTimer = nullptr;
    QTimer *licDataTimer = nullptr;
    QAction *ExportChart = nullptr;
    QAction *ExportSamples = nullptr;
    QAction *Exit = nullptr;
    QAction *usageExplorer = nullptr;
    QAction *GettingHelp = nullptr;
    QAction *content = nullptr;
    QAction *about = nullptr;
};

// The hint the detail box starts with and that "Get Data Now" puts back (kept as its tag).
inline const char *detailHint() { return "<Double Click on graph bar for more detail>"; }

// The title strip's two looks: its usual white on grey, or dark text on amber while the
// latest sample is at or over the alert threshold, with why as its tool tip (plain text).
void showTitleWarning(QLabel *title, bool warning, const QString &why);

// Builds every control into window (a QMainWindow whose client area opens at 813 x 448 px and
// cannot be smaller; growing it grows the chart's place, the controls above stay put).
MainControls buildMainControls(QMainWindow *window);

} // namespace seatwatch
