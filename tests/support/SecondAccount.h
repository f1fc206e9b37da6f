#pragma once
// A throw-away unprivileged account, made with useradd and removed again with userdel, to run
// a program as: root ignores file modes, so only another account shows what they allow. Needs
// root; otherwise reason() says why there is none.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

class SecondAccount {
public:
    SecondAccount()
    {
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("making a second account needs root");
            return;
        }
        const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (useradd.isEmpty()) {
            m_reason = QStringLiteral("useradd is missing (passwd package)");
            return;
        }
        m_name = QStringLiteral("swtest%1").arg(QCoreApplication::applicationPid() % 100000);
        runTool(QStringLiteral("userdel"), {m_name}, nullptr); // left over by a killed run; usually none
        QByteArray said;
        // A group of its own, so a folder can be shared with this account alone (share()).
        m_created = runTool(useradd, {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                      QStringLiteral("--user-group"), QStringLiteral("--home-dir"),
                                      QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                                      QStringLiteral("/usr/sbin/nologin"), m_name},
                            &said);
        if (!m_created)
            m_reason = QStringLiteral("useradd failed: ") + QString::fromLocal8Bit(said);
    }
    ~SecondAccount()
    {
        if (m_created)
            runTool(QStringLiteral("userdel"), {m_name}, nullptr);
    }
    SecondAccount(const SecondAccount &) = delete;
    SecondAccount &operator=(const SecondAccount &) = delete;

    bool created() const { return m_created; }
    QString reason() const { return m_reason; }
    QString name() const { return m_name; }

    // Runs program as the account (runuser); true when it exits 0. Its output goes to *output.
    bool run(const QString &program, const QStringList &arguments, QByteArray *output) const
    {
        return runTool(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"), program} + arguments,
                       output);
    }

    // The folder becomes writable by the account's group, as a colleague sharing it would have.
    bool share(const QString &folder) const
    {
        return runTool(QStringLiteral("chgrp"), {m_name, folder}, nullptr)
            && runTool(QStringLiteral("chmod"), {QStringLiteral("0775"), folder}, nullptr);
    }

private:
    static bool runTool(const QString &tool, const QStringList &arguments, QByteArray *output)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, arguments);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (output)
            *output = p.readAll();
        return ok;
    }

    QString m_name;
    QString m_reason;
    bool m_created = false;
};
