// The explorer's calendar axis under the one label rule of every time axis: readable steps for
// a day, a month and a year, aligned to whole periods; labels measured in the chart's font, the
// finest step whose labels do not touch, none of them touching or leaving the axis.
#include "chart/CalendarAxis.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>

using namespace seatwatch;

namespace {
// "yyyy-MM-dd HH:mm:ss" as the naive (UTC) time the explorer charts in.
QDateTime naive(const QString &text)
{
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QFont sized(int pixels)
{
    QFont f;
    f.setPixelSize(pixels);
    return f;
}

constexpr int Gap = 8; // the rule's least gap between two labels
} // namespace

class TestCalendarAxis : public QObject {
    Q_OBJECT
private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<QStringList>("firstLabels");
        QTest::newRow("one day, wide") << "2026-03-03 00:00:00" << "2026-03-04 00:00:00" << 800 << 12
                                       << QStringList{"00:00", "03:00", "06:00"};
        QTest::newRow("one day, large type") << "2026-03-03 00:00:00" << "2026-03-04 00:00:00" << 800 << 40
                                             << QStringList{"03-03 00:00", "03-03 12:00"};
        QTest::newRow("week") << "2026-02-25 00:00:00" << "2026-03-04 00:00:00" << 800 << 12
                              << QStringList{"02-25", "02-26", "02-27"};
        QTest::newRow("30 days: Mondays") << "2026-02-02 00:00:00" << "2026-03-04 00:00:00" << 800 << 12
                                          << QStringList{"02-02", "02-09", "02-16"};
        QTest::newRow("30 days, small type: every 2nd day") << "2026-02-02 00:00:00" << "2026-03-04 00:00:00" << 800
                                                            << 7 << QStringList{"02-02", "02-04", "02-06"};
        QTest::newRow("30 days, narrow: Mondays") << "2026-02-02 00:00:00" << "2026-03-04 00:00:00" << 300 << 12
                                                  << QStringList{"02-02", "02-09", "02-16"};
        QTest::newRow("year: months") << "2025-03-04 00:00:00" << "2026-03-04 00:00:00" << 1200 << 12
                                      << QStringList{"Apr 2025", "May 2025", "Jun 2025"};
        QTest::newRow("year, narrow: quarters") << "2025-03-04 00:00:00" << "2026-03-04 00:00:00" << 400 << 12
                                                << QStringList{"Apr 2025", "Jul 2025", "Oct 2025"};
    }
    void steps()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, width);
        QFETCH(int, fontPixels);
        QFETCH(QStringList, firstLabels);
        const QRect plot(48, 20, width, 200);
        const QFontMetrics fm(sized(fontPixels));
        const QVector<TimeTickMark> ticks = layOutCalendarAxis(naive(from), naive(to), plot, fm);
        QVERIFY(ticks.size() >= firstLabels.size());
        QStringList labels;
        for (int i = 0; i < firstLabels.size(); ++i)
            labels << ticks[i].text;
        QCOMPARE(labels, firstLabels);
        for (int i = 0; i < ticks.size(); ++i) {
            QVERIFY(ticks[i].label.width() >= fm.horizontalAdvance(ticks[i].text)); // measured, not guessed
            QVERIFY(ticks[i].label.left() >= plot.left() - 4 && ticks[i].label.right() <= plot.right() + 8);
            QCOMPARE(ticks[i].label.top(), plot.bottom() + 5);
            if (i > 0)
                QVERIFY2(ticks[i].label.left() >= ticks[i - 1].label.right() + Gap, qPrintable(ticks[i].text));
        }
    }

    void nothingForAnEmptySpan()
    {
        const QFontMetrics fm(sized(12));
        QVERIFY(layOutCalendarAxis(naive("2026-03-03 00:00:00"), naive("2026-03-03 00:00:00"), QRect(0, 0, 800, 200), fm)
                    .isEmpty());
        QVERIFY(layOutCalendarAxis(naive("2026-03-03 00:00:00"), naive("2026-03-04 00:00:00"), QRect(0, 0, 0, 200), fm)
                    .isEmpty());
    }

    // The window's timeline and the explorer's calendar share fitTimeLabels: on the same labels
    // it takes the finest set whose labels clear each other, and drops touching ones in the last.
    void oneRuleForBothAxes()
    {
        const QFontMetrics fm(sized(12));
        const int w = fm.horizontalAdvance(QStringLiteral("00:00")) + 4;
        auto every = [&](int pitch) {
            QVector<TimeLabel> labels;
            for (int x = 100; x <= 400; x += pitch)
                labels.append({x, -1, QStringLiteral("00:00")});
            return labels;
        };
        const int pitches[] = {w / 2, w + Gap + 2, 3 * w};
        const QVector<TimeTickMark> fitted =
            fitTimeLabels(3, [&](int set) { return every(pitches[set]); }, 0, fm, 0, 1000);
        QCOMPARE(fitted.size(), every(pitches[1]).size());
        const QVector<TimeTickMark> crowded = fitTimeLabels(1, [&](int) { return every(w / 2); }, 0, fm, 0, 1000);
        QVERIFY(crowded.size() < every(w / 2).size());
        for (int i = 1; i < crowded.size(); ++i)
            QVERIFY(crowded[i].label.left() >= crowded[i - 1].label.right() + Gap);
    }
};

QTEST_MAIN(TestCalendarAxis)
#include "tst_calendaraxis.moc"
