#include "app/StatusLight.h"

#include "data/ProgramFolder.h"
#include "util/RegularFile.h"

#include <QFile>

namespace seatwatch {

namespace {

// Far more than any icon; a larger file is not one, and is not read into memory.
constexpr qint64 MaxPictureBytes = 4 * 1024 * 1024;

// Reads a picture's bytes; empty when the file is missing, unreadable, too large or not a
// regular file (a FIFO planted there would block the window, a link point anywhere).
QByteArray readBytes(const QString &path)
{
    QFile file;
    QString reason;
    if (!openRegularFile(file, path, QIODevice::ReadOnly, &reason) || file.size() > MaxPictureBytes)
        return QByteArray();
    return file.read(MaxPictureBytes);
}

// Decodes bytes that differ from the ones shown now into picture. False when nothing changed.
bool decode(const QByteArray &bytes, QByteArray &shownBytes, QPixmap &picture, QSize size)
{
    if (bytes.isEmpty() || bytes == shownBytes)
        return false;
    QPixmap decoded;
    if (!decoded.loadFromData(bytes))
        return false; // half written or not a picture: keep the last good one
    picture = decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shownBytes = bytes;
    return true;
}
} // namespace

StatusLight::StatusLight(QString programFolder, QSize size, QObject *parent)
    : QObject(parent), m_folder(std::move(programFolder)), m_size(size)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &StatusLight::reload);
    // The folder too: a file replaced by renaming over it, or created later, is seen there.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    decode(readBytes(ProgramFolder(m_folder).lightOnFile()), m_onBytes, m_on, m_size);
    decode(readBytes(ProgramFolder(m_folder).lightOffFile()), m_offBytes, m_off, m_size);
    watch();
}

void StatusLight::watch()
{
    // A replaced file drops out of the watch list; put back whatever is there now.
    QStringList paths{m_folder};
    const ProgramFolder folder(m_folder);
    for (const QString &path : {folder.lightOnFile(), folder.lightOffFile()}) {
        if (QFile::exists(path))
            paths << path;
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString &path : paths)
        if (!watched.contains(path))
            m_watcher.addPath(path);
}

void StatusLight::reload()
{
    const ProgramFolder folder(m_folder);
    const bool onChanged = decode(readBytes(folder.lightOnFile()), m_onBytes, m_on, m_size);
    const bool offChanged = decode(readBytes(folder.lightOffFile()), m_offBytes, m_off, m_size);
    watch();
    if (onChanged || offChanged)
        emit changed();
}

} // namespace seatwatch
