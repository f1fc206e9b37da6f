#pragma once
// Test double for the usage chart: keeps a copy of every table drawn and counts show calls.
#include "data/ChartSink.h"

#include <QList>

class RecordingChart : public seatwatch::ChartSink {
public:
    bool drawChart(const seatwatch::LicTable &table, QString &reason) override
    {
        if (failDraw) {
            reason = QStringLiteral("chart refused the data");
            return false;
        }
        draws.append(table);
        return true;
    }
    void makeChartVisible() override { ++shown; }
    void showNoData() override { ++hidden; }

    QList<seatwatch::LicTable> draws;
    int shown = 0;
    int hidden = 0;
    bool failDraw = false;
};
