// The window's view of the alert threshold, sample by sample: when it warns and when an
// episode begins, including a pool that grows or shrinks and a threshold that changes.
#include "data/AlertWatch.h"

#include <QTest>

using namespace seatwatch;

struct Sample {
    QString threshold;
    int inUse;
    int max;
};
Q_DECLARE_METATYPE(QList<Sample>)

class TestAlertWatch : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
};

void TestAlertWatch::steps_data()
{
    QTest::addColumn<QList<Sample>>("samples");
    QTest::addColumn<QString>("marks"); // per sample: - quiet, W warning, N warning that begins an episode

    QTest::newRow("two episodes") << QList<Sample>{{"90%", 10, 40}, {"90%", 37, 40}, {"90%", 38, 40},
                                                   {"90%", 20, 40}, {"90%", 39, 40}}
                                  << "-NW-N";
    // 36 of 40 reaches it; only 34 or less rearms it.
    QTest::newRow("dip above the rearm level") << QList<Sample>{{"90%", 36, 40}, {"90%", 35, 40}, {"90%", 36, 40},
                                                                {"90%", 34, 40}, {"90%", 36, 40}}
                                               << "N-W-N";
    // 36 in use of a pool grown to 50 is far under 45: the episode is over.
    QTest::newRow("pool grows") << QList<Sample>{{"90%", 36, 40}, {"90%", 36, 50}, {"90%", 45, 50}} << "N-N";
    // A count: 23 licences whatever the pool.
    QTest::newRow("pool shrinks under a count") << QList<Sample>{{"23", 22, 40}, {"23", 22, 22}, {"23", 22, 25}}
                                                << "---";
    QTest::newRow("threshold changed mid-episode") << QList<Sample>{{"90%", 38, 40}, {"95%", 38, 40}, {"95%", 38, 40}}
                                                   << "NNW";
    QTest::newRow("threshold taken away and back") << QList<Sample>{{"90%", 38, 40}, {"", 38, 40}, {"90%", 38, 40}}
                                                   << "N-N";
}

void TestAlertWatch::steps()
{
    QFETCH(QList<Sample>, samples);
    QFETCH(QString, marks);
    AlertWatch watch;
    QString seen;
    for (const Sample &s : samples) {
        AlertThreshold threshold;
        QVERIFY(parseAlertThreshold(s.threshold, threshold, nullptr));
        const AlertWatch::Step step = watch.observe(threshold, s.inUse, s.max);
        QVERIFY(!step.startsEpisode || step.warning);
        seen += step.startsEpisode ? QLatin1Char('N') : step.warning ? QLatin1Char('W') : QLatin1Char('-');
    }
    QCOMPARE(seen, marks);
}

QTEST_GUILESS_MAIN(TestAlertWatch)
#include "tst_alertwatch.moc"
