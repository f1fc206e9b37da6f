#include "app/mainModule.h"

#include "app/QtFileChooser.h"
#include "app/SystemTrayNotifier.h"
#include "app/frmMain.h"
#include "ui/LoggingMessageSink.h"
#include "util/AboutTexts.h"
#include "ui/QtMessageSink.h"
#include "util/ShutdownSignals.h"
#include "util/SingleInstance.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <memory>

namespace seatwatch {

namespace {

// SEATWATCH_BOX_LOG names a file that receives the boxes instead of the screen: for scripted
// runs (smoke tests, demos on a machine nobody watches).
std::unique_ptr<MessageSink> makeSink()
{
    const QString log = qEnvironmentVariable("SEATWATCH_BOX_LOG");
    if (!log.isEmpty())
        return std::make_unique<LoggingMessageSink>(log);
    return std::make_unique<QtMessageSink>();
}

} // namespace

QString versionedTitle(const QString &caption)
{
    return caption + QStringLiteral(" - ") + about::versionNumbers(version::major, version::minor, version::revision);
}

int Main(QApplication &app, const std::function<void(frmMain &)> &prepare)
{
    app.setApplicationName(QStringLiteral("Seatwatch"));
    const std::unique_ptr<MessageSink> sink = makeSink();
    ShutdownSignals shutdown; // first: one that comes during the start waits for the window

    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (!instance.tryAcquire()) {
        sink->show(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                       + QStringLiteral(" is already Running..."),
                   QStringLiteral("Already running..."), BoxIcon::Exclamation);
        return 0;
    }

    QtFileChooser chooser;
    MainContext context;
    context.programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    context.sink = sink.get();
    SystemTrayNotifier tray;
    context.chooser = &chooser;
    context.tray = &tray;

    frmMain window(context);
    // SIGTERM, SIGINT and SIGHUP close the window as File > Exit does; quit() then also ends a
    // message box's loop, so the lock goes with the normal return from here.
    QObject::connect(&shutdown, &ShutdownSignals::received, &window, [&window] {
        window.close();
        QCoreApplication::quit();
    });
    if (auto *qtSink = dynamic_cast<QtMessageSink *>(sink.get()))
        qtSink->setParent(&window);
    chooser.setParent(&window);
    if (prepare)
        prepare(window);
    window.Form_Load();
    window.setWindowTitle(versionedTitle(window.windowTitle()));
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}

} // namespace seatwatch
