#pragma once
// The licence-use threshold an administrator wants to hear about: "90%" of the maximum or a
// licence count like "23" (getLicData.conf's alert_at=). Shared by the collector, which sends
// the alert, and the window, which can show the same threshold. Parsing fails with false plus
// a reason naming the bad text; an empty text means no threshold.
#include <QString>

namespace seatwatch {

struct AlertThreshold {
    enum class Kind { Off, Percent, Count };
    Kind kind = Kind::Off;
    int value = 0; // 1..100 percent, or 1..32767 licences

    bool isSet() const { return kind != Kind::Off; }

    // Licences in use at which the threshold is reached (at least 1); a percentage rounds up,
    // so 90% of 40 is 36.
    int licences(int maxLicenses) const;

    bool reached(int inUse, int maxLicenses) const { return isSet() && inUse >= licences(maxLicenses); }

    // Use must fall to this or below before the threshold can be reached anew: one licence,
    // or 5% of the maximum if that is more, under the threshold.
    int rearmAtOrBelow(int maxLicenses) const;

    QString text() const; // "90%" or "23"; empty when off
};

bool parseAlertThreshold(const QString &text, AlertThreshold &threshold, QString *error);

struct AlertStep {
    bool send = false;  // the threshold was reached from below: send the alert now
    bool above = false; // the state to keep
};

// From the kept state and a new sample: reaching the threshold from below sends; being above
// stays above until use falls to rearmAtOrBelow.
AlertStep alertStep(bool wasAbove, int inUse, int maxLicenses, const AlertThreshold &threshold);

} // namespace seatwatch
