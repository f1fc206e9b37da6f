// Opens the usage explorer on a program folder, as whichever account runs it, and prints what
// it shows once its first view is in: the status line, the hosts and the number of points.
// Used by tst_readonlyarchive to run the real explorer as a second, unprivileged account.
// Usage: explorer_reader <program folder> <today as yyyy-MM-dd>. Exits 0 once a view is
// shown, 1 on bad arguments, 2 when none came within a minute.
#include "explorer/ExplorerChart.h"
#include "explorer/UsageExplorer.h"
#include "RecordingFileChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDate today = args.size() == 3 ? QDate::fromString(args[2], Qt::ISODate) : QDate();
    if (!today.isValid()) {
        QTextStream(stderr) << "usage: explorer_reader <program folder> <yyyy-MM-dd>\n";
        return 1;
    }
    RecordingFileChooser chooser; // nothing is exported here
    seatwatch::UsageExplorer explorer(args[1], chooser, [today] { return today; });
    auto report = [&explorer, &app] {
        QStringList hosts;
        const auto *combo = explorer.findChild<QComboBox *>(QStringLiteral("cmHost"));
        for (int i = 0; i < combo->count(); ++i)
            hosts << combo->itemText(i);
        QTextStream(stdout) << "status: " << explorer.statusText() << "\nhosts: " << hosts.join(QLatin1Char(','))
                            << "\npoints: " << explorer.chart()->points().size() << '\n';
        app.exit(0);
    };
    QObject::connect(&explorer, &seatwatch::UsageExplorer::viewShown, &app, report);
    if (!explorer.isBusy())
        QTimer::singleShot(0, &app, report); // said at once (no archive, a bad setting)
    QTimer::singleShot(60000, &app, [&app] { app.exit(2); });
    return app.exec();
}
