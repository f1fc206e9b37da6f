#pragma once
// Runs the licence command once and hands back what it printed. No shell: the command is
// looked up on PATH and its arguments go over as they are. The command runs in a process
// group of its own (a job object on Windows); when it runs too long, floods its output past
// maxOutputBytes, or this program is told to end, the whole group (its children too) is
// killed. Every way it can go wrong comes back as ok = false plus a one-line reason; tooLarge
// tells a flood apart. A bounded deadline cuts the wait to the time it has left.
#include "util/RunDeadline.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace seatwatch {

struct LicCommandResult {
    bool ok = false;
    bool tooLarge = false; // printed more than maxOutputBytes
    QString output;        // standard output, decoded (see decodeReportText)
    QString error;         // why it failed
};

// A real report is a few KB; anything near this is not a report.
constexpr qint64 MaxReportBytes = 16 * 1024 * 1024;

// label names the command in reasons ("licence command", "alert command").
LicCommandResult runLicCommand(const QString &command, const QStringList &arguments, int timeoutSeconds,
                               qint64 maxOutputBytes = MaxReportBytes,
                               const QString &label = QStringLiteral("licence command"),
                               const RunDeadline &deadline = RunDeadline());

// What the command printed, decoded by the sample files' rule: UTF-8 when valid, otherwise
// the system's 8-bit code page, so "J\xfcrgen" stays "Jürgen".
QString decodeReportText(const QByteArray &bytes);

} // namespace seatwatch
