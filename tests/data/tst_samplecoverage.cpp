#include "data/SampleCoverage.h"

#include <QTest>

using namespace seatwatch;

namespace {

// Minutes after 08:00 on one day, as the sample times of one host.
QVector<QDateTime> minutes(const QList<int> &offsets)
{
    QVector<QDateTime> out;
    const QDateTime base(QDate(2026, 12, 7), QTime(8, 0), Qt::UTC);
    for (int m : offsets)
        out.append(base.addSecs(m * 60));
    return out;
}

} // namespace

class tst_SampleCoverage : public QObject {
    Q_OBJECT
private slots:
    void cover_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<qint64>("period");
        QTest::addColumn<QList<qint64>>("covered"); // minutes
        QTest::newRow("steady minutes: the last covers one period")
            << QList<int>{0, 1, 2, 3} << qint64(60) << QList<qint64>{1, 1, 1, 1};
        QTest::newRow("a night's gap is cut to three periods")
            << QList<int>{0, 5, 10, 15, 600, 605} << qint64(300) << QList<qint64>{5, 5, 5, 15, 5, 5};
        QTest::newRow("a short gap covers only itself")
            << QList<int>{0, 5, 7, 12, 17} << qint64(300) << QList<qint64>{5, 2, 5, 5, 5};
        QTest::newRow("even number of gaps takes the lower middle")
            << QList<int>{0, 1, 3, 6, 10} << qint64(120) << QList<qint64>{1, 2, 3, 4, 2};
        QTest::newRow("one sample: the fallback period")
            << QList<int>{30} << qint64(60) << QList<qint64>{1};
        QTest::newRow("a repeated minute stands for nothing the first time")
            << QList<int>{0, 0, 2, 4} << qint64(120) << QList<qint64>{0, 2, 2, 2};
    }
    void cover()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(qint64, period);
        QFETCH(QList<qint64>, covered);
        const QVector<QDateTime> times = minutes(offsets);
        QCOMPARE(medianGapSecs(times), period);
        QList<qint64> got;
        for (qint64 s : coveredSecs(times))
            got << s / 60;
        QCOMPARE(got, covered);
    }

    // Each day has its own period: a day sampled every five minutes and one sampled every
    // minute, with the night between them.
    void eachDayItsOwnPeriod()
    {
        const QDateTime monday(QDate(2026, 12, 7), QTime(22, 50), Qt::UTC);
        const QVector<QDateTime> times{monday, monday.addSecs(300), monday.addSecs(600), // 22:50 23:00
                                       monday.addSecs(840),                              // 23:04: 4 min
                                       QDateTime(QDate(2026, 12, 8), QTime(0, 1), Qt::UTC),
                                       QDateTime(QDate(2026, 12, 8), QTime(0, 2), Qt::UTC),
                                       QDateTime(QDate(2026, 12, 8), QTime(0, 3), Qt::UTC)};
        QList<qint64> got;
        for (qint64 s : coveredSecs(times))
            got << s / 60;
        // Monday's period is 5 min, so its last sample covers 5, not the 57 to Tuesday's first;
        // Tuesday's period is 1 min.
        QCOMPARE(got, (QList<qint64>{5, 5, 4, 5, 1, 1, 1}));
        // The same days asked one at a time give the same covers.
        QList<qint64> alone;
        for (qint64 s : coveredSecs(times.mid(0, 4)))
            alone << s / 60;
        QCOMPARE(alone, (QList<qint64>{5, 5, 4, 5}));
    }

    void noSamplesNoCover()
    {
        QVERIFY(coveredSecs({}).isEmpty());
        QCOMPARE(medianGapSecs({}, 300), qint64(300));
    }
};

QTEST_GUILESS_MAIN(tst_SampleCoverage)
#include "tst_samplecoverage.moc"
