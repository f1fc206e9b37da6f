#pragma once
// Test double for the usage chart: keeps a copy of every table drawn and counts show calls.
#include "data/ChartSink.h"

#include <QList>
#include <stdexcept>

class RecordingChart : public seatwatch::ChartSink {
public:
    void drawChart(const seatwatch::LicTable &table) override
    {
        if (failDraw)
            throw std::runtime_error("chart refused the data");
        draws.append(table);
    }
    void makeChartVisible() override { ++shown; }

    QList<seatwatch::LicTable> draws;
    int shown = 0;
    bool failDraw = false;
};
