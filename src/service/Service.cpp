/*
 * Sends seatwatchd's command line to one of its actions and, for --config, builds and runs the
 * service. serve() first reads and checks everything it can: the settings, web users, TLS files
 * and the data folder. Only then does it wire the sampler, dashboard cache, site and web server.
 * These refer to one another through lambdas capturing locals, so all of them live on serve()'s
 * stack until QCoreApplication::exec() returns. Signals arrive through ShutdownSignals, and the
 * service manager hears readiness, reloads, stopping and watchdog ticks.
 */
#include "service/Service.h"

#include "service/PasswordHash.h"
#include "service/ServiceSettings.h"
#include "service/SiteSampler.h"
#include "service/ServiceManager.h"
#include "data/LicLineWriter.h"
#include "service/DashboardCache.h"
#include "service/SiteWeb.h"
#include "service/WebServer.h"
#include "service/WebUsers.h"
#include "util/DurableFile.h"
#include "util/ShutdownSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <memory>
#include <cstdio>

namespace seatwatch {

namespace {

// Cap for each TLS certificate or key file read.
constexpr qint64 MaxPemBytes = 1024 * 1024;

// Flushed at once, so the text is out before the process exits or settles into the event loop.
void say(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int Service::run(const QStringList &arguments)
{
    ServiceOptions options;
    QString error;
    if (!parseServiceArguments(arguments, options, &error)) {
        // A refused command line gets the reason, a blank line, then the usage.
        say(stderr, QStringLiteral("seatwatchd: %1\n\n%2").arg(error, serviceUsage()));
        return static_cast<int>(ServiceExit::BadArguments);
    }
    switch (options.action) {
    case ServiceOptions::Action::Help:
        say(stdout, serviceUsage());
        return 0;
    case ServiceOptions::Action::Version:
        say(stdout, serviceVersionLine() + QLatin1Char('\n'));
        return 0;
    case ServiceOptions::Action::HashPassword:
        return static_cast<int>(hashPasswordFromInput());
    case ServiceOptions::Action::Check:
        return static_cast<int>(check(options.settingsFile));
    case ServiceOptions::Action::Run:
        break;
    }
    return static_cast<int>(serve(options.settingsFile));
}

ServiceExit Service::check(const QString &settingsFile)
{
    ServiceSettings settings;
    QString error;
    if (!readServiceSettings(settingsFile, settings, &error)) {
        say(stderr, QStringLiteral("seatwatchd: %1\n").arg(maskSecrets(error, archiveSecrets(settings.archive))));
        return ServiceExit::BadSettings;
    }
    // Valid means parseServiceSettings passed every check; nothing is opened, listened on or
    // started.
    say(stdout, QStringLiteral("%1: valid, %2 host(s)\n").arg(settingsFile).arg(settings.hosts.size()));
    return ServiceExit::Ok;
}

ServiceExit Service::hashPasswordFromInput()
{
    // One line from standard input, its line end dropped: "printf '%s' pw | seatwatchd --hash-password" too.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        say(stderr, QStringLiteral("seatwatchd: cannot read standard input\n"));
        return ServiceExit::BadArguments;
    }
    QByteArray password = input.readLine(4096);
    // CR and LF ends are stripped in any mix, so "pw\r\n" gives "pw".
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    if (password.isEmpty()) {
        say(stderr, QStringLiteral("seatwatchd: no password on standard input\n"));
        return ServiceExit::BadArguments;
    }
    QByteArray hash;
    QString error;
    const bool ok = hashPassword(password, hash, &error);
    // The plain password is overwritten right after hashing, whether hashing worked or not.
    password.fill('\0');
    if (!ok) {
        say(stderr, QStringLiteral("seatwatchd: %1\n").arg(error));
        return ServiceExit::CannotStart;
    }
    say(stdout, QString::fromLatin1(hash) + QLatin1Char('\n'));
    return ServiceExit::Ok;
}

ServiceExit Service::serve(const QString &settingsFile)
{
    ServiceSettings settings;
    QString error;
    if (!readServiceSettings(settingsFile, settings, &error)) {
        say(stderr, QStringLiteral("seatwatchd: %1\n").arg(maskSecrets(error, archiveSecrets(settings.archive))));
        return ServiceExit::BadSettings;
    }
    // The web settings are copied from the service settings; the TLS bytes are filled in below.
    WebServerSettings web;
    web.address = settings.listenAddress;
    web.port = settings.listenPort;
    web.maxConnections = settings.maxConnections;
    web.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    web.requestTimeoutSeconds = settings.requestTimeoutSeconds;
    std::unique_ptr<WebUsers> users;
    // Without web_users=, users stays null and the server gets a null pointer.
    if (!settings.webUsers.isEmpty()) {
        users = std::make_unique<WebUsers>();
        if (!users->read(settings.webUsers, &error)) {
            say(stderr, QStringLiteral("seatwatchd: web_users=: %1\n").arg(error));
            return ServiceExit::BadSettings;
        }
    }
    // Setting either file makes both required. Each must exist and be read within MaxPemBytes.
    if (!settings.tlsCert.isEmpty() || !settings.tlsKey.isEmpty()) {
        bool existed = false;
        if (!readWholeFile(settings.tlsCert, web.tlsCert, &existed, &error, MaxPemBytes) || !existed
            || !readWholeFile(settings.tlsKey, web.tlsKey, &existed, &error, MaxPemBytes) || !existed) {
            say(stderr, QStringLiteral("seatwatchd: tls_cert= or tls_key= cannot be read: %1\n")
                            .arg(error.isEmpty() ? QStringLiteral("no such file") : error));
            return ServiceExit::BadSettings;
        }
    }
    if (!QDir().mkpath(settings.dataFolder)) {
        say(stderr, QStringLiteral("seatwatchd: cannot make the data folder %1\n").arg(settings.dataFolder));
        return ServiceExit::CannotStart;
    }
    // The lambdas below hold the sampler, dashboard and site by reference. Each is declared before
    // whatever uses it, so all of them outlive exec() and are destroyed in reverse order.
    SiteSampler sampler(settingsFile, settings, m_clock);
    // The answer's settings as --advise reads them from getLicData.conf: the service's own defaults.
    DashboardCache dashboard(settings.archiveLocation, CapacitySettings(), m_clock, [&sampler](const QString &error) {
        sampler.log(QString(), QStringLiteral("warning"), QStringLiteral("the dashboard's figures: ") + error);
    }, [&sampler] {
        // Host names are taken from the sampler's current snapshot on each call and sanitized as
        // licence text, so hosts changed by a reload show up without rebuilding the cache.
        QStringList names;
        for (const HostStatus &h : sampler.snapshot().hosts)
            names.append(sanitizeLicText(h.name));
        return names;
    });
    const SiteWeb site([&sampler] { return sampler.snapshot(); }, settings.archiveLocation, m_clock,
                       [&dashboard] { return dashboard.contents(); });
    WebServer server(web, [&site](const WebRequest &request) { return site.answer(request); }, users.get());
    if (!server.start(&error)) {
        say(stderr, QStringLiteral("seatwatchd: %1\n").arg(error));
        return ServiceExit::CannotStart;
    }
    sampler.log(QString(), QStringLiteral("notice"),
                QStringLiteral("listening on %1 port %2%3").arg(settings.listenAddress).arg(server.port())
                    .arg(web.tlsCert.isEmpty() ? QString() : QStringLiteral(" with TLS")));
    ShutdownSignals endSignals;
    ServiceManager manager;
    // The sampler is the connection's context, so the handler runs in its thread and the
    // connection goes away with it.
    QObject::connect(&endSignals, &ShutdownSignals::received, &sampler, [&](int signalNumber) {
#ifdef SIGHUP
        // SIGHUP reloads in place: the manager hears RELOADING first and READY last, with the
        // sampler reloaded and the dashboard refreshed in between.
        if (signalNumber == SIGHUP) {
            manager.reloading();
            sampler.reload();
            dashboard.refresh();
            manager.ready(QByteArrayLiteral("settings reloaded"));
            return;
        }
#endif
        // Any other signal stops the service. The manager hears STOPPING, and the event loop ends
        // with 0 only when the sampler calls the callback.
        manager.stopping();
        sampler.stop([] { QCoreApplication::exit(0); });
    });
    // Said from the event loop, so a service stuck in it stops saying it and is restarted.
    QTimer watchdog;
    // An interval of 0 means no watchdog, and the timer is never started.
    if (const int every = manager.aliveIntervalMs(); every > 0) {
        QObject::connect(&watchdog, &QTimer::timeout, &sampler, [&manager] { manager.alive(); });
        watchdog.start(every);
    }
    // Sampling and the dashboard start only after the server listens, and READY is sent last, so
    // the manager sees the service ready only once it can answer.
    sampler.start();
    dashboard.start();
    manager.ready(QStringLiteral("sampling %1 host(s), listening on %2 port %3")
                      .arg(settings.hosts.size()).arg(settings.listenAddress).arg(server.port()).toUtf8());
    // exec()'s return becomes the exit code; the stop callback makes it 0.
    return static_cast<ServiceExit>(QCoreApplication::exec());
}

} // namespace seatwatch
