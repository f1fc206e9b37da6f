#pragma once
// The explorer's database work, on a thread of its own with its own archive connection:
// requests come in and answers go out through queued signals, so the window never waits on a
// query. Only the newest request is answered; older ones still queued are dropped. Failures
// come back as answers with ok false and a reason.
#include "archive/ArchiveLocation.h"
#include "archive/ArchiveTypes.h"

#include <QAtomicInt>
#include <QObject>

#include <memory>

namespace seatwatch {

class SampleArchive;

struct ExplorerRequest {
    int id = 0;
    QString host;
    QDate from;
    QDate to;
    Granularity granularity = Granularity::DailyPeak;
};

struct ExplorerAnswer {
    ExplorerRequest request;
    bool ok = false;
    QString error;
    QVector<UsagePoint> points;
    UsageSummary summary;
};

class ExplorerWorker : public QObject {
    Q_OBJECT
public:
    ExplorerWorker();
    ~ExplorerWorker() override;

    // Called from the window's thread: the id of the newest request, so stale ones are skipped.
    void setLatestRequest(int id) { m_latest.storeRelease(id); }

public slots:
    void open(const seatwatch::ArchiveLocation &location);
    void query(const seatwatch::ExplorerRequest &request);
    // Closes the connection in the worker's own thread (connected to QThread::finished).
    void shutDown();

signals:
    void opened(bool ok, const QString &error, const QStringList &hosts);
    void answered(const seatwatch::ExplorerAnswer &answer);

private:
    std::unique_ptr<SampleArchive> m_archive;
    QAtomicInt m_latest;
};

} // namespace seatwatch

Q_DECLARE_METATYPE(seatwatch::ArchiveLocation)
Q_DECLARE_METATYPE(seatwatch::ExplorerRequest)
Q_DECLARE_METATYPE(seatwatch::ExplorerAnswer)
