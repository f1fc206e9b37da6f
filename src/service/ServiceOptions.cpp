/*
 * Declares seatwatchd's options once, in CommandLine, and uses that one table both to parse
 * arguments and to print the usage. parseServiceArguments counts how many action options are set
 * and refuses any count other than one. It then takes the FILE value for --config or
 * --check-config. A fresh CommandLine is built on each call, so no parser state carries over
 * between calls.
 */
#include "service/ServiceOptions.h"

#include "util/AboutTexts.h"

#include <QCommandLineParser>

namespace seatwatch {

namespace {

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption config{QStringLiteral("config"),
                              QStringLiteral("Sample the hosts of FILE and serve the dashboard, in the foreground."),
                              QStringLiteral("FILE")};
    QCommandLineOption check{QStringLiteral("check-config"),
                             QStringLiteral("Check FILE and exit: 0 when it is valid, 2 (and why) when not."),
                             QStringLiteral("FILE")};
    QCommandLineOption hash{QStringLiteral("hash-password"),
                            QStringLiteral("Read a password from standard input and print its hash for web_users=.")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};

    // The constructor registers all five options, so the parser and the usage text both know the
    // same set.
    CommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral("Samples every licence server of the settings file on its own period, keeps their day "
                           "files and the archive, and serves /metrics, /healthz, /advise.json and a read-only "
                           "dashboard over HTTP."));
        parser.addOptions({config, check, hash, help, version});
    }
};

} // namespace

bool parseServiceArguments(const QStringList &arguments, ServiceOptions &options, QString *error)
{
    CommandLine cl;
    // QCommandLineParser takes the first word as the program name, so one is put in front of the
    // caller's words.
    if (!cl.parser.parse(QStringList{QStringLiteral("seatwatchd")} + arguments)) {
        *error = cl.parser.errorText();
        return false;
    }
    // Any word that is neither an option nor an option's value is refused; the first such word is
    // named.
    if (!cl.parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(cl.parser.positionalArguments().first());
        return false;
    }
    ServiceOptions o;
    int actions = 0;
    // Each option that is set raises the count and overwrites o.action. With several set, the last
    // one checked wins, but the count then refuses the line anyway.
    const auto take = [&](const QCommandLineOption &option, ServiceOptions::Action action) {
        if (cl.parser.isSet(option)) {
            ++actions;
            o.action = action;
        }
    };
    take(cl.config, ServiceOptions::Action::Run);
    take(cl.check, ServiceOptions::Action::Check);
    take(cl.hash, ServiceOptions::Action::HashPassword);
    take(cl.help, ServiceOptions::Action::Help);
    take(cl.version, ServiceOptions::Action::Version);
    // "--config a --version" counts 2 and is refused. No option at all counts 0 and is refused
    // too, even though Action defaults to Help.
    if (actions != 1) {
        *error = QStringLiteral("give exactly one of --config, --check-config, --hash-password, --help, --version");
        return false;
    }
    if (o.action == ServiceOptions::Action::Run)
        o.settingsFile = cl.parser.value(cl.config);
    else if (o.action == ServiceOptions::Action::Check)
        o.settingsFile = cl.parser.value(cl.check);
    // "--config=" passes parse() with an empty value, so it is caught here.
    if ((o.action == ServiceOptions::Action::Run || o.action == ServiceOptions::Action::Check)
        && o.settingsFile.isEmpty()) {
        *error = QStringLiteral("the settings file's name is empty");
        return false;
    }
    // options is assigned only on success, so the caller's copy is untouched on any failure.
    options = o;
    return true;
}

QString serviceUsage()
{
    const CommandLine cl;
    const QString text = cl.parser.helpText();
    // Qt's help text opens with its own usage line. Everything before the first line end is
    // replaced, and the line end itself is kept.
    return QStringLiteral("Usage: seatwatchd [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString serviceVersionLine()
{
    return QStringLiteral("seatwatchd ") + about::versionNumbers();
}

} // namespace seatwatch
