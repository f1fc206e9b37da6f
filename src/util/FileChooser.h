#pragma once
// The Open dialog the history view asks for a sample file, and the Save dialog the exports ask
// for a file name. The application shows real file dialogs; tests hand in a chooser that
// picks, cancels or fails as they need.
#include "util/ErrorInfo.h"

#include <QString>

namespace seatwatch {

struct OpenFileRequest {
    QString title;
    QString initialFolder;
    QString fileName; // preset name; what comes back unchanged when the user cancels
    QString filter;   // "Description (*.pattern)|*.pattern"
};

struct OpenFileAnswer {
    QString fileName; // the chosen file's full path, or the preset name on cancel
    ErrorInfo error;  // number != 0 when the dialog could not be shown
};

struct SaveFileRequest {
    QString title;
    QString initialFolder;
    QString fileName; // suggested name, without a folder
    QString filter;   // "Description (*.pattern)|*.pattern"
    QString suffix;   // added to a typed name that has none ("png")
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual OpenFileAnswer chooseOpenFile(const OpenFileRequest &request) = 0;
    // The chosen file's full path (the dialog has asked about replacing an existing one);
    // empty when the user cancelled.
    virtual QString chooseSaveFile(const SaveFileRequest &request) = 0;
};

} // namespace seatwatch
