/*
 * Small wrappers over QFileInfo and QDir; fileExists reduces checkFile to yes or no, so BadName
 * counts as absent there.
 */
#include "util/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace seatwatch {

FileCheck checkFile(const QString &fileName, bool isDirectory)
{
    // A NUL inside a name would be cut short by the OS and test some other file.
    if (fileName.isEmpty() || fileName.contains(QChar(0)))
        return FileCheck::BadName;
    const QFileInfo info(fileName);
    if (!info.exists() || info.isHidden())
        return FileCheck::Missing;
    // A directory counts only when asked for; otherwise only a regular file, so other entries are
    // Missing.
    const bool found = info.isDir() ? isDirectory : info.isFile();
    return found ? FileCheck::Exists : FileCheck::Missing;
}

bool fileExists(const QString &fileName, bool isDirectory)
{
    return checkFile(fileName, isDirectory) == FileCheck::Exists;
}

void setCurDir(const QString &path)
{
    QDir::setCurrent(path);
}

QString joinPath(const QString &folder, const QString &relative)
{
    // cleanPath resolves ".." and doubled separators: "C:/app" and "bin/../data" give C:\app\data
    // on Windows.
    return QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1Char('/') + relative));
}

QString collectorFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("getLicData.exe");
#else
    return QStringLiteral("getLicData");
#endif
}

} // namespace seatwatch
