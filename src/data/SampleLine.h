#pragma once
// The one parser of a sample line: seven ";"-separated fields as LicLineWriter writes them.
// parseSampleLine is the tools' rule (daily report, month file, import): a line is a sample, or
// false with a short reason and the offending text, the record then only partly filled.
// readSampleFields is the window's lenient reading of the same fields (short lines charted);
// it fails only on a count that does not convert. Pure: no I/O, nothing else can fail.
#include "data/oxLicenseTypes.h"
#include "util/ErrorInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

namespace seatwatch {

// Day files carry the minute ("09:30"); a month file's day line carries its day in front of it
// ("12-05 09:30"), the same as the line's date.
enum class SampleLineKind { DayFile, MonthFile };

// Converts a count field: blanks around it allowed, fractions rounded half to even,
// empty / non-numeric gives TypeMismatch, outside -32768..32767 gives Overflow.
bool parseCount(QStringView field, qint16 &value, ErrorInfo &error);

// Decodes one line's bytes: UTF-8 when they are valid UTF-8, otherwise the system's 8-bit
// code page on Windows and Latin-1 elsewhere, so accented user names survive either way.
QString decodeLine(const QByteArray &bytes);

// The date field as the collector writes it, "mm-dd-yyyy"; invalid otherwise.
QDate sampleLineDate(QStringView text);
// The minute as the collector writes it, "HH:MM"; invalid otherwise.
QTime sampleLineTime(QStringView text);

// True when line is a sample: at least seven fields (more are ignored), the date and time as the
// collector writes them, a host, and three counts that parseCount reads. Host and users come
// cleaned as the writer cleans them (sanitizeLicText), so every tool sees the same texts.
// Otherwise false; reason names the rule broken ("no licence host"), detail quotes the text.
bool parseSampleLine(QByteArrayView line, LicData &sample, QString *reason = nullptr, QString *detail = nullptr,
                     SampleLineKind kind = SampleLineKind::DayFile);
bool parseSampleLine(QStringView line, LicData &sample, QString *reason = nullptr, QString *detail = nullptr,
                     SampleLineKind kind = SampleLineKind::DayFile);

// The window's reading: the members in field order from whatever fields the line has, texts as
// they are, counts through parseCount; previous is the sample before, whose equal texts are
// shared rather than copied. fields: how many of the seven the line had (an empty line has none).
// False with error at the first count that does not convert, the members before it filled.
bool readSampleFields(QByteArrayView line, LicData &sample, const LicData *previous, int &fields, ErrorInfo &error);

} // namespace seatwatch
