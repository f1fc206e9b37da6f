#pragma once
// The pictures of the blinking status light: light_on.ico and light_off.ico in the program's
// folder, read once and read again only when a file system watcher says one was replaced (after
// a short pause, so a half-written file is never shown). A file that is missing, cannot be read,
// is over 4 MiB or is no regular file (a link, a FIFO that would block the window) leaves the
// picture it had (none at first); nothing is reported.
#include <QFileSystemWatcher>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QTimer>

namespace seatwatch {

class StatusLight : public QObject {
    Q_OBJECT
public:
    static constexpr int SettleMs = 300;

    // size: what the pictures are scaled to (the light's label).
    StatusLight(QString programFolder, QSize size, QObject *parent = nullptr);

    // The picture for a lit or dark light; null while its file has never been read.
    const QPixmap &picture(bool lit) const { return lit ? m_on : m_off; }

signals:
    // A picture was read again and differs from the one before.
    void changed();

private:
    void reload();
    void watch();

    QString m_folder;
    QSize m_size;
    QPixmap m_on;
    QPixmap m_off;
    QByteArray m_onBytes;
    QByteArray m_offBytes;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace seatwatch
