// The capacity views as a user sees them: the heatmap's painted cells and hover sentences, the
// pool-sizing table's marks, on small series whose figures are known.
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "planning/ColourScale.h"

#include "../planning/PlanningSeries.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

using namespace seatwatch;

namespace {

const QDate Tuesday(2026, 12, 8);

// A Tuesday morning: full from 10:00 to 11:00 with 4 refusals, then quiet.
HostSeries busyTuesday()
{
    HostSeries s;
    s.host = QStringLiteral("lic1");
    s.samples = {planningSample(Tuesday, "10:00", 25, 25, 0, 0), planningSample(Tuesday, "10:20", 25, 25, 0, 4),
                 planningSample(Tuesday, "10:40", 25, 25, 0, 0), planningSample(Tuesday, "11:00", 10, 25, 15, 0),
                 planningSample(Tuesday, "11:20", 8, 25, 17, 0)};
    return s;
}

QColor painted(QWidget &view, const QRect &cell)
{
    return view.grab().toImage().pixelColor(cell.center());
}

QColor scaleColour(const Rgb &rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

} // namespace

class tst_CapacityViews : public QObject {
    Q_OBJECT
private slots:
    void heatmapCellsCarryTheirMeasure()
    {
        HeatmapView view;
        view.resize(720, 320);
        const DemandHeatmap map = DemandHeatmap::compute({busyTuesday()}, wholeDays(Tuesday, Tuesday));
        view.setHeatmap(map);
        const int tue = 2;

        // Peak in use: the full hour is the top of the scale, the quieter one lower, a day
        // without samples the grey that is no part of the scale.
        QCOMPARE(painted(view, view.cellRect(tue, 10)), scaleColour(ColourScale::at(1.0)));
        QCOMPARE(painted(view, view.cellRect(tue, 11)), scaleColour(map.colour(tue, 11, DemandHeatmap::Measure::PeakInUse)));
        QVERIFY(painted(view, view.cellRect(tue, 11)) != painted(view, view.cellRect(tue, 10)));
        QCOMPARE(painted(view, view.cellRect(3, 10)), scaleColour(ColourScale::empty()));

        // Denials: the hour with refusals is the top; the scale's colours never include the grey.
        view.setMeasure(DemandHeatmap::Measure::Denied);
        QCOMPARE(painted(view, view.cellRect(tue, 10)), scaleColour(ColourScale::at(1.0)));
        for (const Rgb &stop : ColourScale::stops())
            QVERIFY(!(stop == ColourScale::empty()));
    }

    void hoveringACellNamesIt()
    {
        HeatmapView view;
        view.resize(720, 320);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const DemandHeatmap map = DemandHeatmap::compute({busyTuesday()}, wholeDays(Tuesday, Tuesday));
        view.setHeatmap(map);

        const QRect cell = view.cellRect(2, 10);
        QCOMPARE(view.cellAt(cell.center()), std::make_optional(std::make_pair(2, 10)));
        QHelpEvent help(QEvent::ToolTip, cell.center(), view.mapToGlobal(cell.center()));
        QApplication::sendEvent(&view, &help);
        QTRY_COMPARE(QToolTip::text(), map.hoverText(2, 10));
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Tue 10:00-11:00: peak 25 of 25")));
        QVERIFY(!view.cellAt(QPoint(1, 1))); // the weekday labels are no cell
    }

    void poolSizingMarksCurrentAndSuggested()
    {
        PoolSizingView view;
        const PoolSizing sizing = PoolSizing::compute(busyTuesday(), wholeDays(Tuesday, Tuesday));
        view.setPoolSizing(sizing);
        auto *table = view.findChild<QTableWidget *>(QStringLiteral("poolSizingTable"));
        auto *sentence = view.findChild<QLabel *>(QStringLiteral("poolSizingSentence"));
        auto *footnote = view.findChild<QLabel *>(QStringLiteral("poolSizingFootnote"));
        QVERIFY(table && sentence && footnote);
        QCOMPARE(sentence->text(), sizing.sentence());
        QCOMPARE(footnote->text(), sizing.footnote());

        // Largest pool first, 35 down to 15 around today's 25.
        QCOMPARE(table->rowCount(), 21);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("35"));
        QCOMPARE(table->item(20, 0)->text(), QStringLiteral("15"));
        const int current = 10;
        QCOMPARE(table->item(current, 0)->text(), QStringLiteral("25 (current)"));
        QVERIFY(table->item(current, 1)->font().bold());
        // Demand passed 25 only at 10:20 (29 with its refusals): 20 minutes short at today's
        // size, none from 29 on.
        QCOMPARE(table->item(current, 1)->text(), QStringLiteral("0.3"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("0.0"));
        int suggestedRows = 0;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, 0)->text().contains(QStringLiteral("(suggested)"))) {
                ++suggestedRows;
                QCOMPARE(table->item(r, 0)->text().section(QLatin1Char(' '), 0, 0).toInt(), *sizing.suggestedSize());
                QVERIFY(table->item(r, 1)->background().color() != table->item(0, 1)->background().color()
                        || r == 0);
            }
        }
        QCOMPARE(suggestedRows, sizing.suggestedSize() ? 1 : 0);
    }
};

QTEST_MAIN(tst_CapacityViews)
#include "tst_capacityviews.moc"
