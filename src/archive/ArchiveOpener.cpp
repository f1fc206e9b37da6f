#include "archive/ArchiveOpener.h"

#include <QSqlDriver>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace seatwatch {

namespace {

std::atomic<bool> openerLeftBehind{false};

} // namespace

struct ArchiveOpener::Opening {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false; // the thread has handed its result over
    bool left = false; // nobody waits for it any more
    int version = 0;
    QString error;
    std::unique_ptr<SampleArchive> archive; // null: the opening failed, error says why
    QThread *taker = nullptr;
};

ArchiveOpener::ArchiveOpener(const ArchiveLocation &location, const RunDeadline &deadline)
    : m_opening(std::make_shared<Opening>())
{
    m_opening->taker = QThread::currentThread();
    m_thread = std::thread([opening = m_opening, location, deadline] {
        auto archive = std::make_unique<SampleArchive>();
        archive->setDeadline(deadline);
        int version = 0;
        QString error;
        const bool ok = archive->openUnmigrated(location, version, &error);
        const std::lock_guard<std::mutex> hold(opening->lock);
        if (opening->left)
            return; // the archive closes here, in the thread that opened it
        // A connection is used in the thread its driver lives in: the driver goes over to the
        // taker before anything of the archive does. No query of it is alive now.
        if (ok && archive->database().driver())
            archive->database().driver()->moveToThread(opening->taker);
        opening->version = version;
        opening->error = error;
        if (ok)
            opening->archive = std::move(archive);
        opening->done = true;
        opening->finished.notify_all();
    });
}

ArchiveOpener::~ArchiveOpener()
{
    bool leave = false;
    {
        const std::lock_guard<std::mutex> hold(m_opening->lock);
        if (!m_opening->done)
            leave = m_opening->left = true;
    }
    if (leave) {
        openerLeftBehind = true;
        m_thread.detach();
    } else if (m_thread.joinable()) {
        m_thread.join();
    }
    // An archive opened but never taken closes with m_opening, in this thread: its driver is here.
}

bool ArchiveOpener::take(std::unique_ptr<SampleArchive> &archive, int &version, QString *error)
{
    if (m_taken) {
        if (error)
            *error = QStringLiteral("the archive opened ahead was taken already");
        return false;
    }
    m_taken = true;
    {
        std::unique_lock<std::mutex> hold(m_opening->lock);
        m_opening->finished.wait(hold, [this] { return m_opening->done; });
    }
    m_thread.join();
    if (!m_opening->archive) {
        if (error)
            *error = m_opening->error;
        return false;
    }
    archive = std::move(m_opening->archive);
    version = m_opening->version;
    return true;
}

bool ArchiveOpener::leftBehind()
{
    return openerLeftBehind;
}

} // namespace seatwatch
