#pragma once
// One licence (or alert) command run without blocking, for a service that runs many at once: the command
// leads a process group of its own; at its timeout, when it floods its output past
// MaxReportBytes, or at abort(), the whole group is killed at once. finished() always comes,
// once, from the event loop, with ok = false and a one-line reason for every failure. Unlike
// runLicCommand it touches no signal handler, so the service's own stay in place.
#include "collector/LicCommand.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace seatwatch {

class ProcessGroup;

class LicenceQuery : public QObject {
    Q_OBJECT
public:
    explicit LicenceQuery(QObject *parent = nullptr);
    ~LicenceQuery() override; // a command still running is killed with its group

    // label names the command in reasons ("licence command", "alert command").
    void start(const QString &command, const QStringList &arguments, int timeoutSeconds,
               const QString &label = QStringLiteral("licence command"));
    void abort();

signals:
    void finished(const seatwatch::LicCommandResult &result);

private:
    void end(const QString &failure);

    QProcess m_process;
    std::unique_ptr<ProcessGroup> m_group;
    QTimer m_timer;
    QString m_program;
    QString m_label;
    int m_timeoutSeconds = 0;
    QByteArray m_out;
    QByteArray m_err;
    bool m_done = false;
};

} // namespace seatwatch
