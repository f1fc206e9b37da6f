// Time-axis labels: readable steps for a day, a month and a year, aligned to whole periods,
// never closer than the spacing asked for.
#include "chart/CalendarAxis.h"

#include <QTest>

using namespace seatwatch;

namespace {
// "yyyy-MM-dd HH:mm:ss" as the naive (UTC) time the explorer charts in.
QDateTime naive(const QString &text)
{
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(local.date(), local.time(), Qt::UTC);
}
} // namespace

class TestCalendarAxis : public QObject {
    Q_OBJECT
private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("firstLabels");
        QTest::newRow("one day, wide") << "2026-03-03 00:00:00" << "2026-03-04 00:00:00" << 800
                                       << QStringList{"00:00", "03:00", "06:00"};
        QTest::newRow("week") << "2026-02-25 00:00:00" << "2026-03-04 00:00:00" << 800
                              << QStringList{"02-25", "02-26", "02-27"};
        QTest::newRow("30 days: Mondays") << "2026-02-02 00:00:00" << "2026-03-04 00:00:00" << 800
                                          << QStringList{"02-02", "02-09", "02-16"};
        QTest::newRow("year: months") << "2025-03-04 00:00:00" << "2026-03-04 00:00:00" << 1200
                                      << QStringList{"Apr 2025", "May 2025", "Jun 2025"};
        QTest::newRow("year, narrow: quarters") << "2025-03-04 00:00:00" << "2026-03-04 00:00:00" << 400
                                                << QStringList{"Apr 2025", "Jul 2025", "Oct 2025"};
    }
    void steps()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, width);
        QFETCH(QStringList, firstLabels);
        const QVector<CalendarTick> ticks = calendarTicks(naive(from), naive(to), width, 80);
        QVERIFY(ticks.size() >= firstLabels.size());
        QStringList labels;
        for (int i = 0; i < firstLabels.size(); ++i)
            labels << ticks[i].label;
        QCOMPARE(labels, firstLabels);
        const double pxPerSecond = double(width) / naive(from).secsTo(naive(to));
        for (int i = 1; i < ticks.size(); ++i)
            QVERIFY(ticks[i - 1].at.secsTo(ticks[i].at) * pxPerSecond >= 80 * 0.9); // months differ in length
    }

    void nothingForAnEmptySpan()
    {
        QVERIFY(calendarTicks(naive("2026-03-03 00:00:00"), naive("2026-03-03 00:00:00"), 800).isEmpty());
        QVERIFY(calendarTicks(naive("2026-03-03 00:00:00"), naive("2026-03-04 00:00:00"), 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarAxis)
#include "tst_calendaraxis.moc"
