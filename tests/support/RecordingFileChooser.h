#pragma once
// Test double for the Open and Save dialogs: remembers every request and answers as the test
// says (pick a path, cancel, give back no name, or fail to show).
#include "util/FileChooser.h"

#include <QList>
#include <functional>

class RecordingFileChooser : public seatwatch::FileChooser {
public:
    seatwatch::OpenFileAnswer chooseOpenFile(const seatwatch::OpenFileRequest &request) override
    {
        requests.append(request);
        if (whileOpen)
            whileOpen(request);
        seatwatch::OpenFileAnswer answer;
        answer.error = error;
        if (!error.isError())
            answer.fileName = cancel ? request.fileName : pick;
        return answer;
    }

    QString chooseSaveFile(const seatwatch::SaveFileRequest &request) override
    {
        saveRequests.append(request);
        return savePick;
    }

    // The next answers: the chosen path (empty: the dialog gave back no name), or a cancel,
    // or a failure to show the dialog.
    void choose(const QString &path) { pick = path, cancel = false, error = {}; }
    void cancelDialog() { cancel = true, error = {}; }
    void failWith(const seatwatch::ErrorInfo &e) { error = e; }

    // The next Save answer: the chosen path, or empty for a cancel.
    void chooseSave(const QString &path) { savePick = path; }

    QList<seatwatch::OpenFileRequest> requests;
    QList<seatwatch::SaveFileRequest> saveRequests;
    QString savePick; // cancels unless told otherwise
    QString pick;
    bool cancel = true;
    seatwatch::ErrorInfo error;
    std::function<void(const seatwatch::OpenFileRequest &)> whileOpen; // runs "while the dialog is open"
};
