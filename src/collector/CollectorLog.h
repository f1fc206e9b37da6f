#pragma once
// data/getLicData.log: one line appended per call in a single write, so the lines of collectors
// running at once never interleave. At MaxLogBytes the log becomes getLicData.log.1 (.1 becomes
// .2, .2 becomes .3, the oldest is dropped) under the data folder's lock, so two collectors never
// rotate twice; the window, which reads the log from where it was before a run, takes a shorter
// log as a new one. Nothing is left to report a failure to: a line that cannot be written is lost.
#include <QByteArray>
#include <QString>

namespace seatwatch {

constexpr qint64 MaxLogBytes = 10 * 1024 * 1024;
constexpr int LogGenerations = 3;

void appendCollectorLogLine(const QString &programFolder, const QByteArray &line);

} // namespace seatwatch
