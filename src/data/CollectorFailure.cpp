#include "data/CollectorFailure.h"

#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/FileSystem.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace seatwatch {

namespace {
constexpr qint64 MaxLogTail = 64 * 1024;

QString lastErrorLine(const QByteArray &text)
{
    static const QRegularExpression errorLine(QStringLiteral("error \\d+: [^\\r\\n]*"));
    QString found;
    auto it = errorLine.globalMatch(QString::fromUtf8(text));
    while (it.hasNext())
        found = it.next().captured(0);
    return found.trimmed();
}
} // namespace

qint64 collectorLogSize(const QString &programFolder)
{
    return QFileInfo(ProgramFolder(programFolder).logFile()).size();
}

QString collectorFailureReason(const QByteArray &appendedLog, const QByteArray &errorOutput)
{
    QString reason = lastErrorLine(appendedLog);
    if (reason.isEmpty())
        reason = lastErrorLine(errorOutput);
    if (reason.isEmpty()) {
        const QList<QByteArray> lines = errorOutput.split('\n');
        for (auto it = lines.crbegin(); it != lines.crend() && reason.isEmpty(); ++it)
            reason = QString::fromUtf8(it->trimmed());
    }
    return reason;
}

QString readCollectorFailure(const QString &programFolder, qint64 offset, const QByteArray &errorOutput)
{
    QByteArray appended;
    QFile log;
    // A log that shrank was replaced: all of it is this run's.
    if (openRegularFile(log, ProgramFolder(programFolder).logFile(), QIODevice::ReadOnly, nullptr)) {
        const qint64 size = log.size();
        const qint64 from = qMax(size < offset ? 0 : offset, size - MaxLogTail);
        if (log.seek(from))
            appended = log.read(size - from);
    }
    return collectorFailureReason(appended, errorOutput);
}

} // namespace seatwatch
