#pragma once
// seatwatchd's command line, read by QCommandLineParser. parseServiceArguments is pure: it reads
// the words after the program name and returns false with a one-line reason for an unknown
// option, a missing file name, or not exactly one of --config, --check-config, --hash-password,
// --help, --version; the options are then left untouched.
#include <QString>
#include <QStringList>

namespace seatwatch {

enum class ServiceExit : int {
    Ok = 0,
    BadArguments = 1,
    BadSettings = 2,  // the settings file (or a file it names) refused
    CannotStart = 3   // the address cannot be listened on, the data folder cannot be made
};

struct ServiceOptions {
    enum class Action { Run, Check, HashPassword, Help, Version };
    Action action = Action::Help;
    QString settingsFile; // --config FILE or --check-config FILE
};

bool parseServiceArguments(const QStringList &arguments, ServiceOptions &options, QString *error);

// The usage text of --help, starting "Usage: seatwatchd", ending in a line end.
QString serviceUsage();

// "seatwatchd 1.2.0": the program's name and the version every --version prints.
QString serviceVersionLine();

} // namespace seatwatch
