// The explorer reached from the main window: View > Usage Explorer... (Ctrl+E) opens one
// window on the program folder's archive, a second trigger brings the same one forward, and
// closing the main window closes it too. Opened again from the menu after getLicData.conf
// changed, it follows the new setting; its exports ask the main window's file chooser.
#include "KnownArchive.h"
#include "MainWindowRig.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerChart.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace seatwatch;

class TestExplorerMenu : public QObject {
    Q_OBJECT
private slots:
    void viewMenuOpensTheExplorer()
    {
        MainWindowRig rig(true);
        QString error;
        QVERIFY2(storeKnownArchive(rig.folder.path(), "sqlite", &error), qPrintable(error));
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
        QTRY_COMPARE_WITH_TIMEOUT(explorer->findChild<QComboBox *>("cmHost")->count(), 3, 30000);
        open->trigger();
        QCOMPARE(rig.window->usageExplorer(), explorer);

        rig.ui().Exit->trigger();
        QVERIFY(!rig.window->usageExplorer());
    }

    void reopenedFromTheMenuFollowsTheSettings()
    {
        MainWindowRig rig(true);
        QString error;
        QVERIFY2(storeKnownArchive(rig.folder.path(), "sqlite:elsewhere.sqlite", &error), qPrintable(error));
        auto writeConf = [&](const QByteArray &archive) {
            QFile conf(ProgramFolder(rig.folder.path()).settingsFile());
            return conf.open(QIODevice::WriteOnly | QIODevice::Truncate) && conf.write("archive=" + archive + "\n") > 0;
        };
        // The default place holds no archive yet.
        QVERIFY(writeConf("sqlite"));
        rig.ui().usageExplorer->trigger();
        UsageExplorer *explorer = rig.window->usageExplorer();
        QTRY_VERIFY_WITH_TIMEOUT(!explorer->isBusy(), 30000);
        QVERIFY2(explorer->statusText().startsWith("No archive yet: "), qPrintable(explorer->statusText()));

        // Corrected while Seatwatch runs; the explorer closed and opened again from the menu.
        explorer->close();
        QVERIFY(writeConf("sqlite:elsewhere.sqlite"));
        rig.ui().usageExplorer->trigger();
        QCOMPARE(rig.window->usageExplorer(), explorer);
        QTRY_COMPARE_WITH_TIMEOUT(explorer->findChild<QComboBox *>("cmHost")->count(), 3, 30000);

        // A year back from the rig's 12-05-2026 holds March; its PNG goes where the chooser says.
        explorer->findChild<QComboBox *>("cmRange")->setCurrentText("Last 12 months");
        QTRY_VERIFY_WITH_TIMEOUT(!explorer->isBusy() && explorer->chart()->points().size() == 2, 30000);
        const QString picture = rig.folder.path() + "/march.png";
        rig.chooser.chooseSave(picture);
        QTest::mouseClick(explorer->findChild<QPushButton *>("butExportPng"), Qt::LeftButton);
        QCOMPARE(rig.chooser.saveRequests.size(), 1);
        QCOMPARE(rig.chooser.saveRequests.first().initialFolder, rig.folder.path());
        QVERIFY(!QImage(picture).isNull());
    }
};

QTEST_MAIN(TestExplorerMenu)
#include "tst_explorermenu.moc"
