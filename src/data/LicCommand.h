#pragma once
// Runs the licence command once and hands back what it printed. No shell: the command is
// looked up on PATH and its arguments go over as they are. Every way it can go wrong
// (not found, cannot start, crash, non-zero exit, no end within the time limit) comes back
// as false plus a one-line reason; a command that runs too long is killed.
#include <QString>
#include <QStringList>

namespace seatwatch {

struct LicCommandResult {
    bool ok = false;
    QString output; // standard output, decoded in the system's encoding
    QString error;  // why it failed
};

LicCommandResult runLicCommand(const QString &command, const QStringList &arguments, int timeoutSeconds);

} // namespace seatwatch
