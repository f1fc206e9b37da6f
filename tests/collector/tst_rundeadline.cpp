// The run's deadline: each wait gets the smaller of its own timeout and the time left, on a
// clock the test moves; and the watchdog that ends a run whose wait could not cut itself.
#include "collector/DeadlineWatchdog.h"
#include "util/RunDeadline.h"

#include <QTest>

#include <atomic>

using namespace seatwatch;

class TestRunDeadline : public QObject {
    Q_OBJECT
private slots:
    void waitsGetTheTimeLeft_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qint64>("ownMs");
        QTest::addColumn<qint64>("clampedMs");
        QTest::addColumn<int>("ownSeconds");
        QTest::addColumn<int>("clampedSeconds");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("spent"); // what a wait that gave up a little early counts as
        // A budget of 120 s.
        QTest::newRow("own timeout shorter") << 0LL << 5000LL << 5000LL << 5 << 5 << false << false;
        QTest::newRow("time left shorter") << 118500LL << 60000LL << 1500LL << 60 << 2 << false << false;
        QTest::newRow("part of a second left waits a second") << 119900LL << 300000LL << 100LL << 300 << 1 << false << true;
        QTest::newRow("a second left") << 119000LL << 60000LL << 1000LL << 60 << 1 << false << false;
        QTest::newRow("deadline passed") << 120000LL << 60000LL << 0LL << 5 << 1 << true << true;
        QTest::newRow("long past") << 500000LL << 10LL << 0LL << 5 << 1 << true << true;
    }
    void waitsGetTheTimeLeft()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(qint64, ownMs);
        qint64 now = 1000000;
        const RunDeadline deadline(120000, [&now] { return now; });
        now += elapsedMs;
        QTEST(deadline.clampMs(ownMs), "clampedMs");
        QFETCH(int, ownSeconds);
        QTEST(deadline.clampSeconds(ownSeconds), "clampedSeconds");
        QTEST(deadline.hasExpired(), "expired");
        QTEST(deadline.isSpent(), "spent");
        QVERIFY(deadline.remainingMs() >= 0);
    }

    void unboundedKeepsEveryTimeout()
    {
        const RunDeadline none;
        QVERIFY(!none.isBounded());
        QVERIFY(!none.hasExpired());
        QCOMPARE(none.clampMs(300000), 300000);
        QCOMPARE(none.clampSeconds(86400), 86400);
    }

    void watchdogFiresOnlyWhenNotDisarmed()
    {
        std::atomic<int> fired{0};
        {
            DeadlineWatchdog watchdog([&fired] { ++fired; });
            watchdog.arm(50);
            QTRY_COMPARE_WITH_TIMEOUT(fired.load(), 1, 30000);

            // Disarmed in time (the wait ended by itself): never fires.
            watchdog.arm(600000);
            watchdog.disarm();
            // Armed anew: the later time counts, not the earlier one.
            watchdog.arm(600000);
            watchdog.arm(50);
            QTRY_COMPARE_WITH_TIMEOUT(fired.load(), 2, 30000);
            watchdog.arm(600000);
        } // destroyed while armed: joins without firing
        QCOMPARE(fired.load(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRunDeadline)
#include "tst_rundeadline.moc"
