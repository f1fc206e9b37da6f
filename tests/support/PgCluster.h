#pragma once
// A throw-away PostgreSQL server for tests and benchmarks: initdb in a temporary folder, run
// as an unprivileged user when we are root (the server refuses root), listening on a free
// local port and on a socket in that folder, stopped and deleted at the end. Password
// authentication everywhere, so the archive's password handling is exercised for real.
// With SEATWATCH_PG_TEMPLATE set (the tests' CTest runs set it to a folder of the build), the
// first cluster's fresh data folder is kept there and later ones copy it: initdb costs seconds
// of CPU, a copy milliseconds, and a copied folder is the very cluster initdb would make.
#include "data/ArchiveLocation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUrl>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#endif

class PgCluster {
public:
    static constexpr char superUser[] = "seatwatch";
    static constexpr char password[] = "s3cret pw";

    explicit PgCluster(bool durable = false) : m_durable(durable) {}
    ~PgCluster() { stop(); }
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // CI must run the server tests: there a cluster that cannot start is a failure, not a skip.
    static bool required() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

    bool start(QString *error)
    {
        m_bin = binFolder();
        if (m_bin.isEmpty())
            return fail(error, QStringLiteral("no PostgreSQL server installed (postgresql package)"));
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return fail(error, QStringLiteral("Qt's PostgreSQL driver is missing (libqt6sql6-psql package)"));
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        QFile pw(m_dir.filePath(QStringLiteral("pw")));
        if (!pw.open(QIODevice::WriteOnly) || pw.write(password) < 0 || !pw.flush())
            return fail(error, QStringLiteral("cannot write the password file"));
        pw.close();
        if (!handOver(m_dir.path(), error) || !handOver(pw.fileName(), error))
            return false;
        QDir(m_dir.path()).mkdir(QStringLiteral("sock"));
        if (!handOver(socketFolder(), error))
            return false;
        if (!makeDataFolder(pw.fileName(), error))
            return false;
        m_port = freePort();
        if (m_port <= 0)
            return fail(error, QStringLiteral("no free local port"));
        return startServer(error);
    }

    bool startServer(QString *error)
    {
        QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=300")
                              .arg(m_port).arg(socketFolder());
        if (!m_durable)
            options += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
        m_running = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                                                   m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                                                   QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("-o"),
                                                   options, QStringLiteral("start")}, error);
        return m_running;
    }

    void stop()
    {
        if (m_running)
            run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"),
                                           QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}, nullptr);
        m_running = false;
    }

    // A new empty database.
    bool createDatabase(const QString &name, QString *error)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pgcluster-admin"));
            db.setHostName(socketFolder());
            db.setPort(m_port);
            db.setUserName(superUser);
            db.setPassword(password);
            db.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery q(db);
            ok = db.open() && q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!ok && error)
                *error = db.lastError().isValid() ? db.lastError().text() : q.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pgcluster-admin"));
        return ok;
    }

    // The URI form an administrator writes into getLicData.conf, password included.
    QString uri(const QString &database) const
    {
        return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
            .arg(superUser, QString::fromLatin1(QUrl::toPercentEncoding(password)))
            .arg(m_port)
            .arg(database);
    }

    seatwatch::ArchiveLocation location(const QString &database) const
    {
        seatwatch::ArchiveLocation loc;
        loc.kind = seatwatch::ArchiveLocation::Kind::Postgres;
        loc.user = superUser;
        loc.password = password;
        loc.host = socketFolder();
        loc.port = m_port;
        loc.database = database;
        return loc;
    }

#ifdef Q_OS_UNIX
    // Sends sig (SIGSTOP, SIGCONT) to the server and every process it started: a stopped
    // server keeps its connections and sockets open but answers nothing.
    bool signalServer(int sig, QString *error) const
    {
        QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("no postmaster.pid: is the server running?"));
        const qint64 server = pidFile.readLine().trimmed().toLongLong();
        QList<qint64> pids{server};
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == server)
                pids.append(entry.toLongLong());
        }
        // A backend may end between the listing and its signal (its client just left): it
        // needs none. The server itself must get it.
        for (qint64 pid : pids)
            if (pid <= 0 || (::kill(pid_t(pid), sig) != 0 && (errno != ESRCH || pid == server)))
                return fail(error, QStringLiteral("cannot signal server process %1").arg(pid));
        return true;
    }

    // Bytes that clients have sent to the server's TCP port and it has not read yet: above 0
    // while the server is stopped, a request is out and waiting.
    qint64 unreadBytes() const
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return -1;
        qint64 unread = 0;
        // "sl local_address rem_address st tx_queue:rx_queue ...", addresses and sizes in hex.
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 5 || fields[1].split(':').value(1).toInt(nullptr, 16) != m_port)
                continue;
            unread += fields[4].split(':').value(1).toLongLong(nullptr, 16);
        }
        return unread;
    }
#endif

    int port() const { return m_port; }
    QString socketFolder() const { return m_dir.filePath(QStringLiteral("sock")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral("server.log")); }

private:
    static QString binFolder()
    {
        QDir root(QStringLiteral("/usr/lib/postgresql"));
        QString best;
        QVersionNumber bestVersion;
        for (const QString &v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QVersionNumber n = QVersionNumber::fromString(v);
            if (QFile::exists(root.filePath(v + QStringLiteral("/bin/initdb"))) && n > bestVersion) {
                bestVersion = n;
                best = root.filePath(v + QStringLiteral("/bin"));
            }
        }
        return best;
    }

    static int freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    static bool fail(QString *error, const QString &reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }

    QStringList initdbArguments(const QString &folder, const QString &passwordFile) const
    {
        return {QStringLiteral("-D"), folder, QStringLiteral("-U"), superUser, QStringLiteral("--pwfile=") + passwordFile,
                QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                QStringLiteral("--auth=scram-sha-256")};
    }

    // The template's name holds what made it (server version, user, password), so a folder
    // left by another server or other settings is never copied.
    QString templateFolder() const
    {
        const QString root = qEnvironmentVariable("SEATWATCH_PG_TEMPLATE");
        if (root.isEmpty())
            return {};
        const QByteArray made = (m_bin + QLatin1Char('|') + initdbArguments({}, {}).join(QLatin1Char(' '))).toUtf8()
            + '|' + password;
        return root + QLatin1Char('-') + QString::fromLatin1(QCryptographicHash::hash(made, QCryptographicHash::Sha1).toHex().left(12));
    }

    // cp -a keeps owners and modes: the copy belongs to the server's user, readable by it alone
    // as the server demands. As ourselves, since only root may write into the build folder.
    static bool copyFolder(const QString &from, const QString &to, QString *error)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
        if (p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        return fail(error, QStringLiteral("copying the cluster's template failed: %1").arg(QString::fromLocal8Bit(p.readAll())));
    }

    // initdb, or a copy of the template.
    bool makeDataFolder(const QString &passwordFile, QString *error)
    {
        const QString kept = templateFolder();
        if (!kept.isEmpty() && QFileInfo::exists(kept + QStringLiteral("/PG_VERSION")))
            return copyFolder(kept, dataFolder(), error);
        if (!run(QStringLiteral("initdb"), initdbArguments(dataFolder(), passwordFile), error))
            return false;
        if (kept.isEmpty())
            return true;
        // Copied whole under a name of its own, then renamed: a test that starts meanwhile sees
        // no template or a complete one. Two first clusters may race; one rename wins.
        const QString partial = kept + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
        if (QDir().mkpath(QFileInfo(kept).path())
            && copyFolder(dataFolder(), partial, nullptr)
            && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(kept).constData()) == 0)
            return true;
        QDir(partial).removeRecursively();
        return true; // this cluster is whole; only the saving for later ones was lost
    }

    static bool asRoot()
    {
#ifdef Q_OS_UNIX
        return ::geteuid() == 0;
#else
        return false;
#endif
    }

    // As root the server's files must belong to the user it runs as.
    static bool handOver(const QString &path, QString *error)
    {
#ifdef Q_OS_UNIX
        if (!asRoot())
            return true;
        const passwd *pw = ::getpwnam("nobody");
        if (!pw || ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
            return fail(error, QStringLiteral("cannot hand %1 to the user nobody").arg(path));
#else
        Q_UNUSED(path);
        Q_UNUSED(error);
#endif
        return true;
    }

    bool run(const QString &tool, const QStringList &arguments, QString *error) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = m_bin + QLatin1Char('/') + tool;
        if (asRoot())
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                           QStringLiteral("--"), program} + arguments);
        else
            p.start(program, arguments);
        const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok && error)
            *error = QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(p.readAll()).right(2000));
        return ok;
    }

    bool m_durable;
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/seatwatch-pg-XXXXXX")};
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};

// Starts the cluster or ends the test function: a failure in CI, a skip elsewhere.
#define PGCLUSTER_START(cluster)                                                                         \
    do {                                                                                                 \
        QString pgError_;                                                                                \
        if (!(cluster).start(&pgError_)) {                                                               \
            if (PgCluster::required())                                                                   \
                QFAIL(qPrintable(QStringLiteral("PostgreSQL test server: ") + pgError_));                \
            QSKIP(qPrintable(QStringLiteral("PostgreSQL test server: ") + pgError_));                    \
        }                                                                                                \
    } while (false)
