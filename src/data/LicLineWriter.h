#pragma once
// Writes one sample in the sample file format: seven ";"-separated fields ended by CR LF,
// UTF-8 encoded. A text can carry neither the separator nor a line break, so texts are
// sanitised on the way out (";" becomes ",", CR, LF and other control characters become a
// blank); every record can be written, so nothing here fails. sanitizeLicData is the record
// a written line reads back as.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QString>

namespace seatwatch {

// What one sample's texts may hold, so every line stays far below what the reader accepts.
constexpr int MaxHostBytes = 255;     // UTF-8 bytes; what a host name can be
constexpr int MaxUserNameBytes = 255; // UTF-8 bytes

QString sanitizeLicText(const QString &text);

LicData sanitizeLicData(const LicData &sample);

QByteArray formatLicLine(const LicData &sample);

} // namespace seatwatch
