#pragma once
// The explorer's link to its archive, kept on an ExplorerWorker thread: open() starts a fresh
// worker, query() sends it a request, and the answers come back as signals (only the newest
// request's). A request not answered within the timeout, plus a short grace so that the
// server's own statement timeout can speak first, gives noAnswer() and abandons the worker.
// A worker is never waited for past a moment: drop() lets an idle one end and leaves one still
// in a call to end (and delete itself) whenever the call returns. Dropped workers' answers are
// never delivered.
#include "explorer/ExplorerWorker.h"

#include <QObject>

class QTimer;

namespace seatwatch {

class ExplorerConnection : public QObject {
    Q_OBJECT
public:
    // How long drop() waits by default: an idle worker ends far sooner.
    static constexpr int StopWaitMs = 1000;

    explicit ExplorerConnection(QObject *parent = nullptr);
    ~ExplorerConnection() override;

    // Applies from the next open() (the server's statement timeout) and the next request.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    // A worker is there: opening, open, or failed to open and not dropped yet.
    bool hasWorker() const { return m_worker != nullptr; }

    // programFolder and today go to the worker, which finds the host of the latest sample.
    void open(const ArchiveLocation &location, const QString &programFolder, const QDate &today);
    // False when there is no worker to send it to.
    bool query(const ExplorerRequest &request);
    void drop(int waitMs = StopWaitMs);

signals:
    void opened(bool ok, const QString &error, const QStringList &hosts, const QString &latestHost);
    void answered(const seatwatch::ExplorerAnswer &answer);
    void noAnswer();

private:
    ExplorerWorker *m_worker = nullptr;
    int m_generation = 0; // of the current worker; older workers' signals are ignored
    int m_latestRequest = 0;
    int m_timeoutMs = 30000;
    QTimer *m_noAnswer = nullptr;
};

} // namespace seatwatch
