/*
 * Runs the program as a command line tool without a display. isWanted decides from the raw
 * arguments whether to take this path, and main forces the offscreen platform, parses the options
 * and calls render. render checks the output name, reads the sample file and draws it into a title
 * strip and a LicChart. It then encodes both as one picture and replaces the output file. Each
 * failure becomes one "seatwatch: ..." line on stderr and an exit code that tells the failing
 * stage apart.
 */
#include "app/RenderCommand.h"

#include "app/PictureFormat.h"
#include "app/ChartPicture.h"
#include "chart/LicChart.h"
#include "chart/UsageChartDrawer.h"
#include "data/LicFileReader.h"
#include "ui/FormLook.h"
#include "util/AboutTexts.h"
#include "util/DurableFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <cstdio>

namespace seatwatch {

namespace {

// These are the inclusive limits on each side given to --size, in pixels; parseSize refuses
// anything outside them.
constexpr int kMinSide = 120;
constexpr int kMaxSide = 8192;

// isWanted matches these against raw argv, either exactly or as "option=value", so
// "--size=640x480" alone selects this path. The help and version forms are included so they are
// answered here too.
const char *const kOwnOptions[] = {"--render", "--output", "--size", "--no-legend", "--help",
                                   "--help-all", "-h", "-?", "--version", "-v"};

// The renderer's only output is its result; Qt's own chatter (a missing runtime folder and
// the like) would break the "one line on error" promise to scripts.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Every message below fatal is dropped; a fatal one still gets a single prefixed line on
    // stderr.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "seatwatch: %s\n", qPrintable(message));
        std::fflush(stderr);
    }
}

void printLine(FILE *stream, const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString loadReason(const LicLoadResult &result)
{
    // A count that failed to convert gets linesRead as its line number in front of the reader's
    // description; any other error passes its description on unchanged.
    const int number = result.error.number;
    if (number == errnum::TypeMismatch || number == errnum::Overflow)
        return QStringLiteral("line %1: a count is not a whole number in range (%2)")
            .arg(result.linesRead)
            .arg(result.error.description);
    return result.error.description;
}

} // namespace

bool RenderCommand::isWanted(int argc, char **argv)
{
    // The loop starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        for (const char *own : kOwnOptions) {
            if (arg == own || arg.startsWith(QByteArray(own) + '='))
                return true;
        }
    }
    return false;
}

bool RenderCommand::parseSize(const QString &text, QSize &size)
{
    // At most five digits per side keeps toInt far from overflow before the range check. "640x480"
    // and "640X480" pass, "100x480" fails the 120 minimum and " 640x480" fails the anchors.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
        return false;
    size = QSize(w, h);
    return true;
}

RenderCommand::ExitCode RenderCommand::render(const Options &options, QString *error)
{
    const QFileInfo input(options.sampleFile);
    const QFileInfo output(options.output);
    // canonicalFilePath is empty for a missing file, so the test runs only when both exist. A
    // relative path or a link to the sample is still caught.
    if (input.exists() && output.exists() && input.canonicalFilePath() == output.canonicalFilePath()) {
        *error = QStringLiteral("%1: is the sample file itself; choose another output").arg(native(options.output));
        return BadArguments;
    }
    // The format the name names, or nothing written at all: no PNG bytes in a .jpg file.
    PictureFormat format = PictureFormat::Png;
    // The format is checked before the sample is read, so a wrong suffix costs no reading and
    // writes nothing.
    if (!pictureFormatFor(options.output, &format, error))
        return CannotWrite;

    LicTable table;
    const LicLoadResult read = readLicFile(options.sampleFile, table);
    if (!read.ok) {
        *error = native(options.sampleFile) + QStringLiteral(": ") + loadReason(read);
        return CannotRead;
    }
    // A file that reads without error but holds no rows is refused here, before table[0] is used
    // below.
    if (table.isEmpty()) {
        *error = native(options.sampleFile) + QStringLiteral(": holds no samples to draw");
        return CannotRead;
    }

    QLabel title;
    styleTitleStrip(&title);
    // The window names the day from the second sample and keeps its caption for a single one;
    // here there is no earlier caption, so the first sample names it.
    title.setText(table[0].TDate + QStringLiteral(" (") + table[0].LicHost + QStringLiteral(")"));
    LicChart chart;
    chart.setFont(formlook::sansSerifFont(8.25, false));
    QString drawError;
    if (!UsageChartDrawer(&chart, &title).drawChart(table, drawError)) {
        *error = native(options.sampleFile) + QStringLiteral(": cannot draw: ") + drawError;
        return CannotRead;
    }
    chart.setShowLegend(options.legend);
    const int titleHeight = formlook::pixels(252);
    // The title is at least 4692 twips wide, or its text plus 16 px if that is longer, but never
    // wider than the picture.
    title.resize(qMin(options.size.width(), qMax(formlook::pixels(4692), title.sizeHint().width() + 16)), titleHeight);
    // The chart gets the rest of the height, so title and chart together fill options.size.
    chart.resize(options.size.width(), options.size.height() - titleHeight);

    QByteArray picture;
    QString reason;
    if (!encodePicture(chartPicture(&title, &chart), format, &picture, &reason)) {
        *error = native(options.output) + QStringLiteral(": cannot encode the picture: ") + reason;
        return CannotWrite;
    }
    if (!replaceFileDurably(options.output, picture, &reason)) {
        *error = reason;
        return CannotWrite;
    }
    return Rendered;
}

int RenderCommand::main(int argc, char **argv)
{
    // Chosen before Qt starts: the picture needs no display, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler is installed before QApplication so that messages raised while Qt starts are
    // filtered too.
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("seatwatch"));
    QCoreApplication::setApplicationVersion(about::versionNumbers());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows how the floating licences of a ClearCase installation are used. Without options it opens "
        "its window on the samples of its program folder (the folder of the executable).\n"
        "With --render it draws the licence usage chart of a sample file into a PNG or JPEG picture, "
        "without a display.\n"
        "Exit codes of --render: 0 written, 2 bad arguments, 3 sample file unreadable or malformed, "
        "4 output not written."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption renderOption(QStringLiteral("render"), QStringLiteral("The sample file to draw (a day or month file)."),
                                          QStringLiteral("sample-file"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("The picture to write: PNG for a .png name, JPEG for .jpg or .jpeg."),
                                          QStringLiteral("file.png"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Picture size in pixels, title strip included (default 817x305)."),
                                        QStringLiteral("WIDTHxHEIGHT"));
    const QCommandLineOption noLegendOption(QStringLiteral("no-legend"), QStringLiteral("Leave the legend out."));
    parser.addOptions({renderOption, outputOption, sizeOption, noLegendOption});

    // Prints one line prefixed "seatwatch: " on stderr and returns the given code as main's exit
    // code.
    auto fail = [](int code, const QString &line) {
        printLine(stderr, QStringLiteral("seatwatch: ") + line);
        return code;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(BadArguments, parser.errorText());
    // Help and version answer on stdout and return Rendered, the same code as a written picture.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        printLine(stdout, parser.helpText().trimmed());
        return Rendered;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return Rendered;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(BadArguments, QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst());

    Options options;
    options.sampleFile = parser.value(renderOption);
    options.output = parser.value(outputOption);
    options.legend = !parser.isSet(noLegendOption);
    if (options.sampleFile.isEmpty())
        return fail(BadArguments, QStringLiteral("--render <sample-file> is missing (see --help)"));
    if (options.output.isEmpty())
        return fail(BadArguments, QStringLiteral("--output <file.png> is missing (see --help)"));
    // Without --size, options.size keeps the Options default. A bad value is reported as typed,
    // together with the allowed range.
    if (parser.isSet(sizeOption) && !parseSize(parser.value(sizeOption), options.size))
        return fail(BadArguments, QStringLiteral("--size %1: expected WIDTHxHEIGHT, each %2 to %3 pixels")
                                      .arg(parser.value(sizeOption))
                                      .arg(kMinSide)
                                      .arg(kMaxSide));
    QString error;
    const ExitCode code = render(options, &error);
    // Only a failed render prints anything; success is silent.
    return code == Rendered ? code : fail(code, error);
}

} // namespace seatwatch
