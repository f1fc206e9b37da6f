#pragma once
// Reads a sample file (one sample per line, seven ";"-separated fields) into the sample table.
// Lines end at CR LF or a lone CR; a lone LF stays part of the text. Every line is used; a file
// of more than MaxSampleLines lines is refused rather than cut. A failure (unreadable file, bad
// count, too many lines) is returned as an ErrorInfo; the table keeps whatever had been read up
// to the failing field or line, as the window expects.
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

// Converts a count field: blanks around it allowed, fractions rounded half to even,
// empty / non-numeric gives TypeMismatch, outside -32768..32767 gives Overflow.
bool parseCount(QStringView field, qint16 &value, ErrorInfo &error);

// Decodes one line's bytes: UTF-8 when they are valid UTF-8, otherwise the system's 8-bit
// code page on Windows and Latin-1 elsewhere, so accented user names survive either way.
QString decodeLine(const QByteArray &bytes);

// Reads samples from an open device.
LicLoadResult readLicData(QIODevice &device, LicTable &table);

// Opens fileName and reads it.
LicLoadResult readLicFile(const QString &fileName, LicTable &table);

// The message a failed load passes to the error report box.
QString loadFailureMessage(const QString &fileName);

} // namespace seatwatch
