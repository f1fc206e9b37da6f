#pragma once
// Runs `promtool check metrics` on a metrics file's text: empty when clean, else what promtool
// said. A missing promtool is a problem too, so the test fails rather than skips.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

inline QByteArray promtoolProblems(const QByteArray &text)
{
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (promtool.isEmpty())
        return "promtool is needed to check the metrics file (scripts/deps.sh installs Debian's prometheus)";
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(promtool, {"check", "metrics"});
    tool.write(text);
    tool.closeWriteChannel();
    return tool.waitForFinished(60000) && tool.exitCode() == 0 ? QByteArray() : "promtool: " + tool.readAll();
}
