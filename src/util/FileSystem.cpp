#include "util/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace seatwatch {

bool fileExists(const QString &fileName, bool isDirectory, MessageSink *sink)
{
    // A NUL inside a name would be cut short by the OS and test some other file.
    if (fileName.isEmpty() || fileName.contains(QChar(0))) {
        if (sink && !fileName.isEmpty())
            sink->show(QStringLiteral("Error determining file exist --> ") + fileName
                           + QStringLiteral("::") + QStringLiteral("Bad file name or number"),
                       QStringLiteral("Seatwatch"), BoxIcon::Critical);
        return false;
    }
    const QFileInfo info(fileName);
    if (!info.exists() || info.isHidden())
        return false;
    if (info.isDir())
        return isDirectory;
    return info.isFile();
}

void setCurDir(const QString &path)
{
    QDir::setCurrent(path);
}

QString joinPath(const QString &folder, const QString &relative)
{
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
