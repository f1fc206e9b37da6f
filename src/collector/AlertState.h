#pragma once
// Whether a licence host's use is above its alert threshold, kept in data/getLicData.alert
// (one "host;above" or "host;below" line per host) so that an alert goes out once per
// crossing across restarts and collectors running at once (callers hold the data lock).
// The step itself is a pure function; the file is replaced durably. Failures: false + reason.
#include "data/AlertThreshold.h"

#include <QByteArray>
#include <QString>

namespace seatwatch {

// The kept state of host in the file's bytes (false when absent), and the bytes with it set.
bool alertStateIn(const QByteArray &stateFile, const QString &host);
QByteArray withAlertState(const QByteArray &stateFile, const QString &host, bool above);

// Reads the state file, takes one step for the sample and writes the state back when it
// changed; *send tells whether to send the alert.
bool updateAlertState(const QString &programFolder, const QString &host, int inUse, int maxLicenses,
                      const AlertThreshold &threshold, bool *send, QString *error);

} // namespace seatwatch
