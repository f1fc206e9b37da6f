#pragma once
// The service's side of the archive: one connection, kept open, on a thread of its own (a
// QSqlDatabase belongs to the thread that made it). Each sample is stored with its host's
// catch-up from the day files (CollectorArchive), so an outage leaves the samples in the day
// files and the first sample after it fills the archive again. A failed open or write drops
// the connection; the next is tried after a back-off that doubles from 1 s up to 60 s, and
// samples meanwhile are only in the day files. Nothing here ends the service: failures are
// logged and show in state().
#include "archive/ArchiveTypes.h"
#include "data/ArchiveLocation.h"
#include "data/ProgramFolder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace seatwatch {

class CollectorArchive;
class SampleArchive;

class ArchiveWriter : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Ok, Unreachable };
    using Log = std::function<void(const QString &host, const QString &kind, const QString &text)>;

    ArchiveWriter(ArchiveLocation location, Log log);
    ~ArchiveWriter() override;

    State state() const { return static_cast<State>(m_state.load()); }

    // Called on the writer's thread (queued): stores sample, taken for host into folder's day file.
    void store(const QString &host, const seatwatch::ProgramFolder &folder, const seatwatch::ArchiveSample &sample);
    // Drops the connection; on the writer's thread, before it ends.
    void close();

private:
    bool connect(QString *error);

    ArchiveLocation m_location;
    Log m_log;
    std::shared_ptr<SampleArchive> m_connection;
    QHash<QString, std::shared_ptr<CollectorArchive>> m_hosts;
    QElapsedTimer m_sinceFailure;
    qint64 m_backOffMs = 0;
    std::atomic<int> m_state;
};

} // namespace seatwatch
