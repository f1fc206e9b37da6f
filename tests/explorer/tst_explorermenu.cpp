// The explorer reached from the main window: View > Usage Explorer... (Ctrl+E) opens one
// window on the program folder's archive, a second trigger brings the same one forward, and
// closing the main window closes it too.
#include "KnownArchive.h"
#include "MainWindowRig.h"

#include "archive/SampleArchive.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>

using namespace seatwatch;

class TestExplorerMenu : public QObject {
    Q_OBJECT
private slots:
    void viewMenuOpensTheExplorer()
    {
        MainWindowRig rig(true);
        {
            ArchiveLocation location;
            SampleArchive archive;
            QString error;
            QVERIFY(parseArchiveSetting("sqlite", rig.folder.path(), location, &error));
            QVERIFY2(archive.open(location, &error) && archive.storeBatch(knownSamples(), &error), qPrintable(error));
        }
        QStringList menus;
        for (QAction *a : rig.window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"File", "View", "Help"}));
        QAction *open = rig.ui().usageExplorer;
        QCOMPARE(open->text(), QStringLiteral("Usage Explorer..."));
        QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

        open->trigger();
        UsageExplorer *explorer = rig.window->usageExplorer();
        QVERIFY(explorer);
        QVERIFY(explorer->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(explorer->findChild<QComboBox *>("cmHost")->count(), 2, 30000);
        open->trigger();
        QCOMPARE(rig.window->usageExplorer(), explorer);

        rig.ui().Exit->trigger();
        QVERIFY(!rig.window->usageExplorer());
    }
};

QTEST_MAIN(TestExplorerMenu)
#include "tst_explorermenu.moc"
