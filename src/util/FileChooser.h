#pragma once
// The Open dialog the history view asks for a sample file. The application shows a real
// file dialog; tests hand in a chooser that picks, cancels or fails as they need.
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

class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual OpenFileAnswer chooseOpenFile(const OpenFileRequest &request) = 0;
};

} // namespace seatwatch
