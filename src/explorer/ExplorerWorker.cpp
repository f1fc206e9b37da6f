#include "explorer/ExplorerWorker.h"

#include "archive/SampleArchive.h"

#include <QThread>

namespace seatwatch {

ExplorerWorker::ExplorerWorker()
{
    qRegisterMetaType<ArchiveLocation>();
    qRegisterMetaType<ExplorerRequest>();
    qRegisterMetaType<ExplorerAnswer>();
}

ExplorerWorker::~ExplorerWorker() = default;

void ExplorerWorker::open(const ArchiveLocation &location)
{
    m_archive = std::make_unique<SampleArchive>();
    QString error;
    QStringList hosts;
    const bool ok = m_archive->open(location, &error) && m_archive->hosts(hosts, &error);
    if (!ok)
        m_archive.reset();
    emit opened(ok, error, hosts);
}

void ExplorerWorker::query(const ExplorerRequest &request)
{
    if (request.id != m_latest.loadAcquire() || QThread::currentThread()->isInterruptionRequested())
        return;
    ExplorerAnswer answer;
    answer.request = request;
    if (!m_archive) {
        answer.error = QStringLiteral("the archive is not open");
    } else {
        answer.ok = m_archive->series(request.host, request.from, request.to, request.granularity, answer.points,
                                      &answer.error)
            && m_archive->summary(request.host, request.from, request.to, answer.summary, &answer.error);
    }
    emit answered(answer);
}

void ExplorerWorker::shutDown()
{
    m_archive.reset();
}

} // namespace seatwatch
