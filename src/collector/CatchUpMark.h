#pragma once
// Where a host's archive catch-up last ended, so the next run reads only the day file's new
// lines: the day file and which file it was, the byte after the last whole line then archived
// and that line's last bytes, the archive it went to and the host's latest archived sample at
// that moment. Lines changed in place before the mark are not read again. Kept in
// data/getLicData.archived, a line per host, replaced atomically but not synced: a lost, stale
// or unreadable mark only makes one run read the day files whole, as without it. Reading and
// writing fail as false plus a reason and change nothing else.
#include "data/ProgramFolder.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

class QFileDevice;

namespace seatwatch {

struct CatchUpMark {
    QString archive;        // the archive's description (ArchiveLocation::describe, no password)
    QDate day;              // the day file
    QByteArray file;        // which file it was (a replaced file is another)
    qint64 offset = 0;      // the byte after the last whole line read
    int lines = 0;          // the lines before offset (a skipped line is named by its number)
    QByteArray lastBytes;   // up to LastBytes bytes before offset, to see that the file is the same
    QDateTime lastArchived; // the host's latest archived sample once those lines were stored

    static constexpr qsizetype LastBytes = 48;

    bool isValid() const
    {
        return day.isValid() && !file.isEmpty() && offset > 0 && lines > 0 && !lastBytes.isEmpty()
            && lastArchived.isValid();
    }
    bool operator==(const CatchUpMark &o) const
    {
        return archive == o.archive && day == o.day && file == o.file && offset == o.offset && lines == o.lines && lastBytes == o.lastBytes
            && lastArchived == o.lastArchived;
    }
};

// A host's value in the file, and back; a value that is not one gives an invalid mark.
QByteArray catchUpMarkText(const CatchUpMark &mark);
CatchUpMark parseCatchUpMark(const QByteArray &text);

// Which file an open file is: device and inode (Windows: its creation time); empty when unknown.
QByteArray fileIdentity(const QFileDevice &file, const QString &fileName);

// host's mark in programFolder's mark file; an invalid one when there is none.
bool readCatchUpMark(const ProgramFolder &programFolder, const QString &host, CatchUpMark &mark, QString *error);
bool writeCatchUpMark(const ProgramFolder &programFolder, const QString &host, const CatchUpMark &mark, QString *error);

} // namespace seatwatch
