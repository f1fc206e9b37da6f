#pragma once
// Choosing an earlier sample file: where the dialog opens for "Day" or "Month", and the dialog
// call itself. A dialog failure is returned in error and gives empty text.
#include "util/FileChooser.h"

namespace seatwatch {

// <data> for exactly "Day", <data>/<item> for anything else ("Month" -> data/Month).
QString historyFolder(const QString &programFolder, const QString &item);

// Shows the Open dialog in initDir. Returns the chosen full path, "*.txt" when cancelled,
// or empty text when the dialog gave back no name or failed (error then says why).
QString loadLicFile(const QString &initDir, FileChooser &chooser, ErrorInfo &error);

// Whether a loadLicFile result names a file to chart.
bool isChosenFile(const QString &result);

} // namespace seatwatch
