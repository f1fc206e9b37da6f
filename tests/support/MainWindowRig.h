#pragma once
// A real main window in a throw-away program folder, started the way Main starts it
// (load step, then first activation), with recorded message boxes and file dialogs and an
// injected date.
#include "RecordingFileChooser.h"
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"
#include "app/frmMain.h"

#include <memory>

struct MainWindowRig {
    TempProgramFolder folder;
    RecordingMessageSink sink;
    RecordingFileChooser chooser; // cancels unless told otherwise
    QDate today{2026, 12, 5};
    std::unique_ptr<seatwatch::frmMain> window;

    explicit MainWindowRig(bool show = false)
    {
        seatwatch::MainContext context;
        context.programFolder = folder.path();
        context.sink = &sink;
        context.chooser = &chooser;
        context.today = [this] { return today; };
        window = std::make_unique<seatwatch::frmMain>(context);
        window->Form_Load();
        if (show)
            window->show();
        window->Form_Activate();
    }
    const seatwatch::MainControls &ui() const { return window->controls(); }
};
