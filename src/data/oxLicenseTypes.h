#pragma once
// One licence sample as the collector records it, and the sample table the main window keeps.
// Index i of the table is line i + 1 of the file last loaded and chart series i + 1.
#include <QString>
#include <QVector>

namespace seatwatch {

struct LicData {
    QString TDate;
    QString TTime;
    QString LicHost;
    qint16 MaxLicense = 0;
    qint16 CurrentUsers = 0;
    qint16 AvailableLicense = 0;
    QString ActiveUsers;

    // "UNDEF" in every text and 0 in every count: the marker of an element that holds no sample.
    static LicData reset();

    bool operator==(const LicData &other) const;
    bool operator!=(const LicData &other) const { return !(*this == other); }
};

using LicTable = QVector<LicData>;

// With reset true every element gets the reset values; with false nothing changes.
void initGlobLicData(LicTable &table, bool reset);

} // namespace seatwatch
