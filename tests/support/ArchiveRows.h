#pragma once
// What the tests compare the archive with: its rows in time order, and a day file's samples
// read the way the import reads them.
#include "archive/ArchiveImport.h"
#include "archive/SampleArchive.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QFile>
#include <QSqlQuery>

inline QVector<seatwatch::ArchiveSample> archivedRows(seatwatch::SampleArchive &archive)
{
    QVector<seatwatch::ArchiveSample> rows;
    QSqlQuery q(archive.database());
    q.exec(QStringLiteral("SELECT host, %1, max_licences, in_use, available, users FROM license_samples"
                          " ORDER BY host, taken_at")
               .arg(seatwatch::timeText(archive.dialect(), QStringLiteral("taken_at"))));
    while (q.next())
        rows.append({q.value(0).toString(), seatwatch::archiveTime(q.value(1).toString()), q.value(2).toInt(),
                     q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString()});
    return rows;
}

inline QVector<seatwatch::ArchiveSample> dayFileSamples(const QString &programFolder, const QDate &day)
{
    QVector<seatwatch::ArchiveSample> samples;
    QFile file(seatwatch::ProgramFolder(programFolder).dayFile(day));
    seatwatch::ImportReport report;
    if (file.open(QIODevice::ReadOnly))
        seatwatch::readDayFile(file, file.fileName(), samples, report, nullptr);
    return samples;
}
