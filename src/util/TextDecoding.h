#pragma once
// Text that other programs wrote (licence reports, settings files) in an unknown 8-bit
// encoding. Decoding never fails: bytes that are not UTF-8 are taken in the system's 8-bit
// code page, so no byte is lost or turned into a replacement character.
#include <QByteArray>
#include <QString>

namespace seatwatch {

// UTF-8 when the bytes are valid UTF-8, otherwise the system's 8-bit code page (Latin-1 on
// Unix-like systems, the ANSI code page on Windows), so "J\xfcrgen" stays "Jürgen".
QString decodeReportText(const QByteArray &bytes);

} // namespace seatwatch
