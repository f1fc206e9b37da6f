#pragma once
// The real seatwatchd for tests: a temporary folder (with a blank in its path) holding its
// settings file, its data folder and a bin folder for scripted licence commands; the service
// started in it with its standard error collected, asked to reload or end by signal.
#include "CiSkip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class ServiceRig {
public:
    ServiceRig() : m_dir(QDir::tempPath() + QStringLiteral("/seatwatchd rig XXXXXX"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    }
    ~ServiceRig()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString settingsFile() const { return path(QStringLiteral("seatwatchd.conf")); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    // listen= on a port of its own (tests run side by side), data= for the settings file, and
    // archive=off unless the test says otherwise.
    QByteArray globals(const QByteArray &archive = "off") const
    {
        return "listen=127.0.0.1:" + QByteArray::number(m_port) + "\ndata=" + QFile::encodeName(dataFolder())
            + "\narchive=" + archive + "\n";
    }
    int port() const { return m_port; }

    bool writeFile(const QString &relative, const QByteArray &bytes, bool executable = false) const
    {
        QFile f(path(relative));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        return !executable || f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool writeSettings(const QByteArray &text) const { return writeFile(QStringLiteral("seatwatchd.conf"), text); }
    // bin/<name>, a shell script; its absolute path for command=.
    QByteArray writeScript(const QString &name, const QByteArray &body) const
    {
        writeFile(QStringLiteral("bin/") + name, "#!/bin/sh\n" + body + "\n", true);
        return QFile::encodeName(path(QStringLiteral("bin/") + name));
    }
    // A licence command printing a report of its -lic_host with `inUse` of 10 licences taken.
    QByteArray writeReportScript(const QString &name, int inUse) const
    {
        QByteArray users;
        for (int i = 0; i < inUse; ++i)
            users += "user" + QByteArray::number(i) + "       none      58 minutes (at 09:12:03)\n";
        return writeScript(name, "cat <<END_OF_REPORT\nLicense server on host \"$2\".\n\n"
                                 "Maximum active users allowed: 10\nCurrent active users: "
                                 + QByteArray::number(inUse) + "\nAvailable licenses: " + QByteArray::number(10 - inUse)
                                 + "\n\nACTIVE users:\nUser        Priority  Time-out in\n" + users + "END_OF_REPORT");
    }

    void start(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QDir::tempPath());
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(SEATWATCHD_PATH), arguments);
    }
    // The service's clocks, wall and steady, run `factor` times as fast (libfaketime), so
    // periods of 5 s and minutes of samples pass in a test's seconds. False without libfaketime.
    bool runFaster(int factor)
    {
#ifdef SEATWATCH_SANITIZED
        // libfaketime's clock and AddressSanitizer's start-up call each other in a process that
        // runs on: the service never starts. The plain pass runs these cases.
        Q_UNUSED(factor);
        return false;
#endif
        const QStringList candidates{QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"),
                                     QStringLiteral("/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1"),
                                     QStringLiteral("/usr/lib/faketime/libfaketimeMT.so.1")};
        for (const QString &library : candidates) {
            if (!QFileInfo::exists(library))
                continue;
            m_env.insert(QStringLiteral("LD_PRELOAD"), library);
            m_env.insert(QStringLiteral("FAKETIME"), QStringLiteral("+0 x%1").arg(factor));
            // Preloaded ahead of AddressSanitizer's runtime, which a sanitized build would refuse.
            const QString asan = m_env.value(QStringLiteral("ASAN_OPTIONS"));
            m_env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':'))
                             + QStringLiteral("verify_asan_link_order=0"));
            return true;
        }
        return false;
    }
    void startService() { start({QStringLiteral("--config"), settingsFile()}, m_env); }
    QProcess &process() { return m_process; }
    void signal(int number) const { ::kill(pid_t(m_process.processId()), number); }

    // Standard error so far (the service's log).
    QString log()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }

    // The day file of host for today, as the service wrote it (empty until it has).
    QByteArray dayFile(const QString &hostFolder) const
    {
        const QDate today = QDate::currentDate();
        QFile f(QDir(dataFolder()).filePath(hostFolder + QStringLiteral("/curData")
                                            + today.toString(QStringLiteral("MM")) + QLatin1Char('_')
                                            + QString::number(today.day()) + QStringLiteral(".txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int dayLines(const QString &hostFolder) const { return int(dayFile(hostFolder).count("\r\n")); }

    // A local port free just now, for listen=.
    static int freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
    }

    struct Fetched {
        int status = 0; // 0: no answer
        QByteArray body;
    };
    // curl with arguments, the answer's status and body (HEAD: its headers).
    static Fetched curl(const QStringList &arguments)
    {
        QProcess curl;
        curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--max-time"),
                                                       QStringLiteral("20"), QStringLiteral("-w"),
                                                       QStringLiteral("\n%{http_code}")}
                                               + arguments);
        Fetched f;
        if (!curl.waitForFinished(30000))
            return f;
        QByteArray out = curl.readAllStandardOutput();
        const qsizetype cut = out.lastIndexOf('\n');
        f.status = out.mid(cut + 1).toInt();
        f.body = out.left(qMax<qsizetype>(cut, 0));
        return f;
    }

private:
    QTemporaryDir m_dir;
    int m_port = freePort();
    QProcess m_process;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QString m_log;
};

// The service's clock sped up by factor, or the case skipped: always under the sanitizers (see
// runFaster), elsewhere outside CI when libfaketime is missing.
#ifdef SEATWATCH_SANITIZED
#define SERVICE_RUN_FASTER(rig, factor)                                                            \
    do {                                                                                           \
        Q_UNUSED(rig);                                                                             \
        QSKIP("a sped-up clock (libfaketime) cannot run beside AddressSanitizer; the plain pass runs this"); \
    } while (false)
#else
#define SERVICE_RUN_FASTER(rig, factor)                                                            \
    do {                                                                                           \
        if (!(rig).runFaster(factor))                                                              \
            SKIP_OUTSIDE_CI("libfaketime is not installed (Debian package faketime)");             \
    } while (false)
#endif
