#pragma once
// A small archive whose figures are worked out by hand in the tests: two days of alpha, with
// no licence free at 09:30 on 2 March and at 14:45 and 14:50 on 3 March, and one sample of
// beta. Alpha's summary over both days: peak 12 first at 14:45 on the 3rd, (4+10+7+10+12+12)/6
// in use, daily peaks 10 and 12, two hours with no licence free, users ann bob cy dan eve.
#include "archive/ArchiveTypes.h"
#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"

#include <QFile>

inline seatwatch::ArchiveSample archiveSample(const QString &host, const QString &at, int max, int inUse, int available,
                                              const QString &users)
{
    return seatwatch::ArchiveSample{host, seatwatch::archiveTime(at), max, inUse, available, users};
}

inline QVector<seatwatch::ArchiveSample> knownSamples()
{
    return {
        archiveSample("alpha", "2026-03-02 09:00:00", 10, 4, 6, "ann bob"),
        archiveSample("alpha", "2026-03-02 09:30:00", 10, 10, 0, "ann bob cy dan"),
        archiveSample("alpha", "2026-03-02 10:15:00", 10, 7, 3, "cy"),
        archiveSample("alpha", "2026-03-03 08:00:00", 12, 10, 2, "eve"),
        archiveSample("alpha", "2026-03-03 14:45:00", 12, 12, 0, "ann eve"),
        archiveSample("alpha", "2026-03-03 14:50:00", 12, 12, 0, "ann"),
        archiveSample("beta", "2026-03-02 09:00:00", 5, 1, 4, "zed"),
    };
}

// The known samples stored in the archive that setting names (archive= syntax, relative paths
// below programFolder), and a getLicData.conf there naming it. False plus the reason.
inline bool storeKnownArchive(const QString &programFolder, const QString &setting, QString *error)
{
    seatwatch::ArchiveLocation location;
    seatwatch::SampleArchive archive;
    if (!seatwatch::parseArchiveSetting(setting, programFolder, location, error) || !archive.open(location, error)
        || !archive.storeBatch(knownSamples(), error))
        return false;
    QFile conf(seatwatch::ProgramFolder(programFolder).settingsFile());
    if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && conf.write("host=alpha\narchive=" + setting.toUtf8() + "\n") > 0 && conf.flush())
        return true;
    *error = QStringLiteral("cannot write getLicData.conf: ") + conf.errorString();
    return false;
}
