#pragma once
// A program folder holding a copy of the built collector, and a folder on PATH for a fake
// licence command (a shell script), for tests that run the real getLicData.
#include "TempProgramFolder.h"

#include <QProcess>
#include <QTemporaryDir>

class CollectorRig {
public:
    bool setUp()
    {
        const QString target = m_folder.file(seatwatch::collectorFileName());
        return m_folder.isValid() && m_bin.isValid() && QFile::copy(QStringLiteral(GETLICDATA_PATH), target)
            && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const TempProgramFolder &folder() const { return m_folder; }
    QString binFile(const QString &name) const { return m_bin.filePath(name); }
    QString collectorPath() const { return m_folder.file(seatwatch::collectorFileName()); }
    QString searchPath() const { return m_bin.path() + QStringLiteral(":/usr/bin:/bin"); }

    bool writeCommand(const QByteArray &body) const
    {
        QFile f(binFile(QStringLiteral("clearlicense")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A command that checks its arguments and prints the report.
    bool writeReportCommand(const QByteArray &report) const
    {
        return writeCommand("[ \"$*\" = \"-lic_host lic01 -product ClearCase\" ] || { echo \"args: $*\" >&2; exit 9; }\n"
                            "cat <<'END_OF_REPORT'\n" + report + "END_OF_REPORT");
    }
    // A command that prints a file of the bin folder as it stands (any bytes, any size).
    bool writeReportFile(const QByteArray &report) const
    {
        QFile f(binFile(QStringLiteral("report.txt")));
        if (!f.open(QIODevice::WriteOnly) || f.write(report) != report.size())
            return false;
        f.close();
        return writeCommand("exec cat '" + QFile::encodeName(f.fileName()) + "'");
    }

    // The collector's time zone (TZ), for its runs only; empty: the test's own.
    void setZone(const QString &zone) { m_zone = zone; }

    // Started as Seatwatch starts it: no arguments needed, working folder elsewhere.
    void start(QProcess &process, const QStringList &arguments = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), searchPath());
        if (!m_zone.isEmpty())
            env.insert(QStringLiteral("TZ"), m_zone);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(collectorPath(), arguments);
    }
    int run(const QStringList &arguments = {}, QByteArray *standardError = nullptr,
            QByteArray *standardOutput = nullptr) const
    {
        QProcess process;
        start(process, arguments);
        if (!process.waitForFinished(60000))
            return -1;
        if (standardError)
            *standardError = process.readAllStandardError();
        if (standardOutput)
            *standardOutput = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    // Started with the wall clock set to `when` ("YYYY-MM-DD HH:MM:SS", libfaketime); the
    // steady clock its waits use stays real. The caller checks that faketime is installed.
    int runAt(const QString &when, const QStringList &arguments = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), searchPath());
        if (!m_zone.isEmpty())
            env.insert(QStringLiteral("TZ"), m_zone);
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // faketime preloads its library ahead of AddressSanitizer's runtime, which a sanitized
        // collector would otherwise refuse at start.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':'))
                       + QStringLiteral("verify_asan_link_order=0"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(QStringLiteral("faketime"), QStringList{when, collectorPath()} + arguments);
        if (!process.waitForFinished(120000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

private:
    TempProgramFolder m_folder;
    QTemporaryDir m_bin;
    QString m_zone;
};
