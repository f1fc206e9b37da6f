#pragma once
// The Usage Explorer's controls and where they stand: a row of pickers (host, range with its
// two dates, detail) and the export buttons, the chart, the summary line and the status line.
// Layout only, like the main window's MainLayout: the UsageExplorer gives them their behaviour.
// Object names follow the main window's (a kind prefix and a lower-camel-case name), so tests
// find each control by name.
#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace seatwatch {

class DateField;
class ExplorerChart;

struct ExplorerControls {
    QLabel *lblHost = nullptr;
    QComboBox *cmHost = nullptr;
    QLabel *lblRange = nullptr;
    QComboBox *cmRange = nullptr; // in UsageExplorer::Range order
    DateField *dtFrom = nullptr;  // used when the range is "From - to"
    DateField *dtTo = nullptr;
    QLabel *lblDetail = nullptr;
    QComboBox *cmGranularity = nullptr; // "Automatic", then Granularity's order
    QPushButton *butExportPng = nullptr;
    QPushButton *butExportCsv = nullptr;
    ExplorerChart *chtUsage = nullptr;
    QLabel *lblSummary = nullptr;
    QLabel *lblStatus = nullptr;

    // The controls, laid out in window; the exports start disabled, the dates with from..to.
    static ExplorerControls build(QWidget *window, const QDate &from, const QDate &to);
};

} // namespace seatwatch
