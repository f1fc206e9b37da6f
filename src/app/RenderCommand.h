#pragma once
// "seatwatch --render <sample-file> --output <file.png>": the chart of a sample file as a PNG
// (or a JPEG for a .jpg/.jpeg name; other names are refused as CannotWrite), for reports and
// cron jobs. Runs on the offscreen platform (no display, no window manager),
// shows no box and takes no single-instance lock, so it works beside an open window.
// Errors: one line on standard error naming the file and the reason, a non-zero exit code
// (ExitCode), and no output file left behind; an existing output is replaced only whole.
#include <QSize>
#include <QString>
#include <QStringList>

namespace seatwatch {

class RenderCommand {
public:
    enum ExitCode { Rendered = 0, BadArguments = 2, CannotRead = 3, CannotWrite = 4 };

    static constexpr QSize DefaultSize{817, 305};

    // True when the arguments are for the command line rather than the window.
    static bool isWanted(int argc, char **argv);

    // Starts Qt offscreen, parses the arguments and renders; returns an ExitCode.
    static int main(int argc, char **argv);

    // "817x305" -> size; false for anything else or a side out of range.
    static bool parseSize(const QString &text, QSize &size);

    struct Options {
        QString sampleFile;
        QString output;
        QSize size = DefaultSize;
        bool legend = true;
    };
    // Reads the sample file and writes the picture; on failure *error holds the one line.
    static ExitCode render(const Options &options, QString *error);
};

} // namespace seatwatch
