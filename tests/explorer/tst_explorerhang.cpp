// The explorer on a PostgreSQL server that stops answering (every server process stopped with
// SIGSTOP, connections left open): the hung query is reported once its timeout has passed,
// closing the explorer and ending Seatwatch do not wait on it, and once the server runs again
// the explorer reopened (by itself or from the main window's menu) connects afresh and the
// abandoned workers end by themselves.
#include "KnownArchive.h"
#include "MainWindowRig.h"
#include "PgCluster.h"

#include "archive/SampleArchive.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"
#include "RecordingFileChooser.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <signal.h>

#include <functional>
#include <memory>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);
// Not waiting is what is checked, not speed: the explorer gives up after about a second.
constexpr qint64 NotWaitingBoundMs = 5000;

qint64 msTaken(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.elapsed();
}

} // namespace

class TestExplorerHang : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    PgCluster m_cluster;
    QString m_uri;

    // Stops the server until the guard goes out of scope (or resume() is called).
    auto stopServer()
    {
        QString error;
        if (!m_cluster.signalServer(SIGSTOP, &error))
            qFatal("%s", qPrintable(error));
        return qScopeGuard([this] { resume(); });
    }
    void resume()
    {
        QString error;
        if (!m_cluster.signalServer(SIGCONT, &error))
            qFatal("%s", qPrintable(error));
    }

    static bool writeConf(const QString &folder, const QString &uri)
    {
        QFile conf(folder + "/getLicData.conf");
        return conf.open(QIODevice::WriteOnly) && conf.write("host=alpha\narchive=" + uri.toUtf8() + "\n") > 0;
    }

    static void pickRange(QWidget &w, const QString &range)
    {
        w.findChild<QComboBox *>("cmRange")->setCurrentText(range);
    }

private slots:
    void initTestCase()
    {
        PGCLUSTER_START(m_cluster);
        QString error;
        QVERIFY2(m_cluster.createDatabase("known", &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(m_cluster.location("known"), &error) && archive.storeBatch(knownSamples(), &error),
                 qPrintable(error));
        m_uri = m_cluster.uri("known");
    }

    void cleanup()
    {
        // Every abandoned worker ends once its call returns on the running server.
        QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 60000);
    }

    void hungQueryIsReportedAndNotWaitedFor()
    {
        QTemporaryDir folder;
        QVERIFY(writeConf(folder.path(), m_uri));
        auto w = std::make_unique<UsageExplorer>(folder.path(), m_chooser, [] { return today; });
        w->setQueryTimeout(1000);
        w->show();
        auto *chart = w->findChild<ExplorerChart *>("chtUsage");
        QTRY_VERIFY_WITH_TIMEOUT(!w->isBusy() && chart->points().size() == 4, 30000);

        {
            const auto running = stopServer();
            pickRange(*w, "Last 7 days");
            QVERIFY(w->isBusy());
            QVERIFY2(w->statusText().startsWith("Reading alpha"), qPrintable(w->statusText()));
            QTRY_VERIFY_WITH_TIMEOUT(!w->isBusy(), 30000);
            QVERIFY2(w->statusText().startsWith("No answer from the archive postgresql://seatwatch@127.0.0.1:")
                         && w->statusText().contains("within 1 seconds"),
                     qPrintable(w->statusText()));
            QVERIFY(chart->points().isEmpty()); // no longer what the controls ask for

            // Another view tries a new connection, which hangs too; closing does not wait on it.
            const qint64 unread = m_cluster.unreadBytes();
            pickRange(*w, "Last 30 days");
            QVERIFY(w->isBusy());
            QTRY_VERIFY_WITH_TIMEOUT(m_cluster.unreadBytes() > unread, 30000); // the attempt is out
            const qint64 closing = msTaken([&] { w->close(); });
            QVERIFY2(closing < NotWaitingBoundMs, qPrintable(QString::number(closing)));
        }

        // Shown again with the server back: a fresh connection, not the old failure.
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isBusy() && chart->points().size() == 4, 30000);
        // The abandoned workers' late answers (the 7 days' six samples) change nothing.
        QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 1, 60000);
        QCoreApplication::processEvents();
        QCOMPARE(chart->points().size(), 4);
        QVERIFY2(w->statusText().isEmpty(), qPrintable(w->statusText()));
        QCOMPARE(w->findChild<QComboBox *>("cmHost")->count(), 3); // two hosts and "All hosts"

        // Destroyed while a query hangs.
        const auto running = stopServer();
        const qint64 unread = m_cluster.unreadBytes();
        pickRange(*w, "Last 12 months");
        QVERIFY(w->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(m_cluster.unreadBytes() > unread, 30000); // the query is out
        const qint64 destroying = msTaken([&] { w.reset(); });
        QVERIFY2(destroying < NotWaitingBoundMs, qPrintable(QString::number(destroying)));
    }

    // The explorer failed while the server was stopped; closed and opened again from the menu
    // once it runs, it connects afresh instead of showing the old failure.
    void reopenedFromTheMenuConnectsAfresh()
    {
        MainWindowRig rig(true);
        rig.today = today;
        QVERIFY(writeConf(rig.folder.path(), m_uri));
        UsageExplorer *explorer = nullptr;
        {
            const auto running = stopServer();
            rig.ui().usageExplorer->trigger();
            explorer = rig.window->usageExplorer();
            QVERIFY(explorer);
            // The connection attempt times out (connect_timeout), well before the explorer's own limit.
            QTRY_VERIFY_WITH_TIMEOUT(!explorer->isBusy(), 60000);
            QVERIFY2(explorer->statusText().startsWith("Cannot reach the archive: "), qPrintable(explorer->statusText()));
        }
        explorer->close();
        rig.ui().usageExplorer->trigger();
        QCOMPARE(rig.window->usageExplorer(), explorer);
        QTRY_VERIFY_WITH_TIMEOUT(!explorer->isBusy() && explorer->chart()->points().size() == 4, 30000);
        QVERIFY2(explorer->statusText().isEmpty(), qPrintable(explorer->statusText()));
    }

    void endingSeatwatchWhileAQueryHangs()
    {
        MainWindowRig rig(true);
        rig.today = today;
        QVERIFY(writeConf(rig.folder.path(), m_uri));
        rig.ui().usageExplorer->trigger();
        UsageExplorer *explorer = rig.window->usageExplorer();
        QVERIFY(explorer);
        QTRY_VERIFY_WITH_TIMEOUT(!explorer->isBusy() && explorer->chart()->points().size() == 4, 30000);

        const auto running = stopServer();
        const qint64 unread = m_cluster.unreadBytes();
        pickRange(*explorer, "Last 12 months");
        QVERIFY(explorer->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(m_cluster.unreadBytes() > unread, 30000); // the query is out
        const qint64 ending = msTaken([&] {
            rig.ui().Exit->trigger();
            rig.window.reset();
        });
        QVERIFY2(ending < NotWaitingBoundMs, qPrintable(QString::number(ending)));
    }
};

QTEST_MAIN(TestExplorerHang)
#include "tst_explorerhang.moc"
