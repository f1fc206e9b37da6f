#pragma once
// A real main window in a throw-away program folder, started the way Main starts it
// (load step, then first activation), with recorded message boxes and file dialogs and an
// injected date.
#include "RecordingFileChooser.h"
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"
#include "app/frmMain.h"
#include "chart/LicChart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <functional>
#include <memory>

struct MainWindowRig {
    TempProgramFolder folder;
    RecordingMessageSink sink;
    RecordingFileChooser chooser; // cancels unless told otherwise
    QDate today{2026, 12, 5};
    std::unique_ptr<seatwatch::frmMain> window;
    // What the window was given; the clock may be changed afterwards (it is read through here).
    seatwatch::MainContext context;

    // prepare runs on the program folder before the window exists (icons, day files...).
    explicit MainWindowRig(bool show = false, const std::function<void(TempProgramFolder &)> &prepare = {})
    {
        if (prepare)
            prepare(folder);
        context.programFolder = folder.path();
        context.sink = &sink;
        context.chooser = &chooser;
        context.today = [this] { return today; };
        seatwatch::MainContext given = context;
        given.clock = [this] { return context.clock(); };
        window = std::make_unique<seatwatch::frmMain>(given);
        window->Form_Load();
        if (show)
            window->show();
        activate();
    }
    const seatwatch::MainControls &ui() const { return window->controls(); }

    // What the window system sends when the window becomes the active one again.
    void activate()
    {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
    }

    // A click on the monitoring check box's indicator, as the user would turn it on or off.
    void setMonitoring(bool on)
    {
        QCheckBox *box = ui().cbTurnOnLicense;
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    }

    // A double click in the middle of a bar of the chart.
    void doubleClickBar(int series)
    {
        seatwatch::LicChart *c = ui().MSChart1;
        QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->barRect(1, series).center());
    }
};
