#pragma once
// Reads a sample file (one sample per line, seven ";"-separated fields) into the sample table.
// Lines end at CR LF or a lone CR; a lone LF stays part of the text. Every line is used; a file
// of more than MaxSampleLines lines is refused rather than cut. A failure (unreadable file, bad
// count, too many lines) is returned as an ErrorInfo; the table keeps whatever had been read up
// to the failing field or line, as the window expects.
#include "data/SampleLine.h"
#include "data/oxLicenseTypes.h"
#include "util/ErrorInfo.h"

class QIODevice;

namespace seatwatch {

// A year of samples at one a minute on working hours stays well below it.
constexpr int MaxSampleLines = 100000;

struct LicLoadResult {
    bool ok = false;
    int linesRead = 0;
    int shortLines = 0;     // lines (empty ones included) with fewer than seven fields
    int firstShortLine = 0; // the first of them, counted from 1
    // The first short line whose row was left in the table by an earlier read (only row 1 can
    // be): it keeps that row's values for the fields it lacks. 0: none did.
    int keptLine = 0;
    ErrorInfo error;
};

// Reads samples from an open device.
LicLoadResult readLicData(QIODevice &device, LicTable &table);

// Opens fileName and reads it.
LicLoadResult readLicFile(const QString &fileName, LicTable &table);

// The message a failed load passes to the error report box.
QString loadFailureMessage(const QString &fileName);

} // namespace seatwatch
