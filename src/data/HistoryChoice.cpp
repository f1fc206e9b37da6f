/*
 * Picks where the history Open dialog starts and runs it through the injected FileChooser;
 * isChosenFile then tells a real choice from a cancel, which comes back as the request's own
 * "*.txt" pattern.
 */
#include "data/HistoryChoice.h"

#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/FileSystem.h"

namespace seatwatch {

QString historyFolder(const QString &programFolder, const QString &item)
{
    const QString data = ProgramFolder(programFolder).dataFolder();
    return item == QLatin1String("Day") ? data : joinPath(data, item);
}

QString loadLicFile(const QString &initDir, FileChooser &chooser, ErrorInfo &error)
{
    OpenFileRequest request;
    request.title = QStringLiteral("Select License Data file");
    request.initialFolder = initDir;
    request.fileName = QStringLiteral("*.txt");
    request.filter = QStringLiteral("All Files (*.*)|*.*");
    const OpenFileAnswer answer = chooser.chooseOpenFile(request);
    // The error is copied out on every call, so a success overwrites any earlier error the caller
    // passed in.
    error = answer.error;
    if (error.isError())
        return QString();
    return answer.fileName;
}

bool isChosenFile(const QString &result)
{
    return !result.isEmpty() && result != QLatin1String("*.txt");
}

} // namespace seatwatch
