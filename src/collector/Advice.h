#pragma once
// "getLicData --advise": the capacity answer (planning/CapacityAnswer) for one host or the pool
// of all hosts over a range of days, read from the archive's hourly figures, as text or JSON.
// The host is the one asked for, else host= of the settings, else the archive's only host. For
// the pool, the current size is the sum of each host's latest maximum, and a host without a
// sample in the 24 hours before the pool's latest one is named stale. Nothing is written.
#include "data/ArchiveLocation.h"
#include "planning/CapacityAnswer.h"
#include "planning/CapacityAnswerFormat.h"

#include <QDate>
#include <QString>

namespace seatwatch {

struct AdviceRequest {
    QString host;           // empty: the settings' host, or the archive's only host
    QString settingsHost;   // host= of getLicData.conf
    bool allHosts = false;
    QDate from;
    QDate to;
    CapacitySettings settings;
    CapacityAnswerFormat::Format format = CapacityAnswerFormat::Format::Text;
};

// Unanswerable: no samples in the range, an unknown host, several hosts and none chosen.
enum class AdviceFailure { None, Archive, Unanswerable };

AdviceFailure advise(const ArchiveLocation &location, const AdviceRequest &request, QString &text, QString *error);

class SampleArchive;
// The answer itself, from an archive already open for reading (a service keeps its connection);
// request.format is not used.
AdviceFailure adviseFrom(SampleArchive &archive, const AdviceRequest &request, CapacityAnswer &answer, QString *error);

} // namespace seatwatch
