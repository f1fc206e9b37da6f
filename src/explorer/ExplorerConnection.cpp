/*
 * Runs each archive session on a fresh ExplorerWorker and relays its signals. A generation
 * counter, raised on every open and drop, lets the queued lambdas ignore signals from abandoned
 * workers. m_latestRequest discards answers to superseded queries. One single-shot timer guards
 * whichever open or query is pending.
 */
#include "explorer/ExplorerConnection.h"

#include <QTimer>

#include <utility>

namespace seatwatch {

namespace {

constexpr int NoAnswerGraceMs = 2000;

} // namespace

ExplorerConnection::ExplorerConnection(QObject *parent) : QObject(parent), m_noAnswer(new QTimer(this))
{
    m_noAnswer->setSingleShot(true);
    connect(m_noAnswer, &QTimer::timeout, this, [this] {
        drop(0); // it is stuck: waiting would only freeze the window
        emit noAnswer();
    });
}

ExplorerConnection::~ExplorerConnection()
{
    drop();
}

void ExplorerConnection::open(const ArchiveLocation &location, const QString &programFolder, const QDate &today)
{
    drop();
    m_worker = ExplorerWorker::start();
    const int generation = ++m_generation;
    connect(m_worker, &ExplorerWorker::opened, this,
            [this, generation](bool ok, const QString &error, const QStringList &hosts, const QString &latestHost) {
                if (generation != m_generation)
                    return;
                m_noAnswer->stop();
                emit opened(ok, error, hosts, latestHost);
            }, Qt::QueuedConnection);
    connect(m_worker, &ExplorerWorker::answered, this,
            [this, generation](const ExplorerAnswer &answer) {
                if (generation != m_generation || answer.request.id != m_latestRequest)
                    return; // a newer request is on its way
                m_noAnswer->stop();
                emit answered(answer);
            }, Qt::QueuedConnection);
    // Copies are taken for the lambda, which runs in the worker's context rather than on this
    // object.
    ExplorerWorker *worker = m_worker;
    const int timeout = m_timeoutMs;
    QMetaObject::invokeMethod(
        worker, [worker, location, timeout, programFolder, today] { worker->open(location, timeout, programFolder, today); },
        Qt::QueuedConnection);
    // The guard runs past the statement timeout: with the default it is 30000 + 2000 = 32000 ms.
    m_noAnswer->start(m_timeoutMs + NoAnswerGraceMs);
}

bool ExplorerConnection::query(const ExplorerRequest &request)
{
    if (!m_worker)
        return false;
    ExplorerWorker *worker = m_worker;
    m_latestRequest = request.id;
    worker->setLatestRequest(request.id);
    QMetaObject::invokeMethod(worker, [worker, request] { worker->query(request); }, Qt::QueuedConnection);
    // Restarting the timer gives each new request its full time, replacing any earlier deadline.
    m_noAnswer->start(m_timeoutMs + NoAnswerGraceMs);
    return true;
}

void ExplorerConnection::drop(int waitMs)
{
    m_noAnswer->stop();
    if (!m_worker)
        return;
    // Raised before the worker is stopped, so any signal it has already queued is ignored on
    // arrival.
    ++m_generation;
    std::exchange(m_worker, nullptr)->stop(waitMs);
}

} // namespace seatwatch
