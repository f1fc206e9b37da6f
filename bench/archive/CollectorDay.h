#pragma once
// A program folder for whole getLicData runs at a chosen minute of 2026-12-07: a licence
// command that prints a prepared report (n users, the statistics block with denials), today's
// day file holding one sample a minute since midnight and, with an archive, the same samples
// already archived, as a day of earlier runs leaves them. The process sees the chosen minute
// through libfaketime (the same for every case, archive off included).
#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace collectorday {

using namespace seatwatch;

const QDate Day(2026, 12, 7);
const QString Host = QStringLiteral("lichost01");
constexpr int Licences = 600;
constexpr qint64 DeniedTotal = 17;

inline QString userName(int i)
{
    return QStringLiteral("user%1").arg(i, 4, 10, QLatin1Char('0')); // eight characters
}

// The users of the sample at minute: the first `users` names, or with varying users a window
// that moves over a larger pool (25 from 60 names, 500 from 600), so each minute some users
// leave and others arrive (1 of 25, 5 of 500), as sessions end and begin.
inline QStringList userNames(int users, bool varying = false, int minute = 0)
{
    const int pool = varying ? std::max(users * 6 / 5, users + 35) : users;
    const int shift = varying ? minute * std::max(1, users / 100) : 0;
    QStringList names;
    for (int i = 0; i < users; ++i)
        names.append(userName((i + shift) % pool));
    names.sort();
    return names;
}

inline QByteArray report(const QStringList &names)
{
    const int users = int(names.size());
    QByteArray text = QStringLiteral("License server on host \"%1\".\n\nMaximum active users allowed: %2\n"
                                     "Current active users: %3\nAvailable licenses: %4\n\nACTIVE users:\n"
                                     "User        Priority  Time-out in\n")
                          .arg(Host).arg(Licences).arg(users).arg(Licences - users).toUtf8();
    for (const QString &name : names)
        text += name.toUtf8() + "    none      58 minutes (at 09:12:03)\n";
    text += "\nLicense Usage Statistics:\n    2 licenses revoked since Mon Dec 07 2026 06:00:00.\n"
            "    " + QByteArray::number(DeniedTotal) + " licenses denied since Mon Dec 07 2026 06:00:00.\n";
    return text;
}

inline QString libfaketime()
{
    for (const char *path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/faketime/libfaketime.so.1"})
        if (QFile::exists(QLatin1String(path)))
            return QLatin1String(path);
    return {};
}

class Folder {
public:
    // archive: "off", or an archive= value (empty: the default SQLite file). varying: the
    // users change from minute to minute (userNames). answerMs: how long the licence command
    // takes to answer (0: at once; a real one asks a licence server over the network).
    bool lay(const QString &program, int users, const QString &archive, QString *error, bool varying = false,
             int answerMs = 0)
    {
        m_count = users;
        m_varying = varying;
        const QString script = m_dir.filePath(QStringLiteral("report.sh"));
        const QString reportFile = m_dir.filePath(QStringLiteral("report.txt"));
        QFile s(script), r(reportFile), conf(m_dir.filePath(QStringLiteral("getLicData.conf")));
        QByteArray settings = "command=" + script.toUtf8() + "\nrun_deadline=60\n";
        if (!archive.isEmpty())
            settings += "archive=" + archive.toUtf8() + "\n";
        if (!QFile::copy(program, m_dir.filePath(QStringLiteral("getLicData")))
            || !s.open(QIODevice::WriteOnly) || s.write("#!/bin/sh\n" + (answerMs > 0 ? "sleep " + QByteArray::number(answerMs / 1000.0) + "\n" : QByteArray())
                                 + "exec cat '" + reportFile.toUtf8() + "'\n") < 0
            || !s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            || !r.open(QIODevice::WriteOnly) || r.write(report(userNames(users))) < 0
            || !conf.open(QIODevice::WriteOnly) || conf.write(settings) < 0) {
            *error = QStringLiteral("cannot lay out the program folder");
            return false;
        }
        return true;
    }

    // The licence report of minute's users, for the next run; untimed.
    bool prepare(int minute) const
    {
        if (!m_varying)
            return true;
        QFile r(m_dir.filePath(QStringLiteral("report.txt")));
        return r.open(QIODevice::WriteOnly | QIODevice::Truncate) && r.write(report(userNames(m_count, true, minute))) >= 0
            && r.flush();
    }

    // The day's samples at minutes 0..minutes-1, in the day file and (unless off) the archive.
    bool fill(int minutes, const ArchiveLocation *location, QString *error)
    {
        QDir().mkpath(ProgramFolder(m_dir.path()).dataFolder());
        QFile day(ProgramFolder(m_dir.path()).dayFile(Day));
        if (!day.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write the day file"));
        QVector<ArchiveSample> samples;
        for (int m = 0; m < minutes; ++m) {
            const QString users = userNames(m_count, m_varying, m).join(QLatin1Char(' '));
            ArchiveSample a;
            a.host = Host;
            a.takenAt = QDateTime(Day, QTime(m / 60, m % 60), Qt::UTC);
            a.maxLicences = Licences;
            a.inUse = m_count;
            a.available = Licences - m_count;
            a.users = users;
            a.deniedTotal = DeniedTotal;
            a.revokedTotal = 2;
            a.countingSince = QDateTime(Day, QTime(6, 0), Qt::UTC);
            samples.append(a);
            day.write(QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                          .arg(Day.toString(QStringLiteral("MM-dd-yyyy")), a.takenAt.toString(QStringLiteral("HH:mm")), Host)
                          .arg(Licences).arg(m_count).arg(Licences - m_count).arg(users).toUtf8());
        }
        if (!day.flush())
            return fail(error, QStringLiteral("cannot write the day file"));
        if (!location)
            return true;
        SampleArchive archive;
        return archive.open(*location, error) && archive.storeBatch(samples, error);
    }

    // One run at minute (of the day); false when it fails.
    bool run(int minute) const
    {
        QProcess p;
        start(p, m_dir.filePath(QStringLiteral("getLicData")), {}, minute);
        return finished(p);
    }

    // One run at minute with program (arguments) started beside it, under the same clock;
    // false when either fails. The floor of a run that must also do what program does.
    bool runBeside(int minute, const QString &program, const QStringList &arguments) const
    {
        QProcess p, other;
        start(p, m_dir.filePath(QStringLiteral("getLicData")), {}, minute);
        start(other, program, arguments, minute);
        const bool ran = finished(p);
        return finished(other) && ran;
    }

    QString path() const { return m_dir.path(); }

private:
    static void start(QProcess &p, const QString &program, const QStringList &arguments, int minute)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), libfaketime());
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME"), QDateTime(Day, QTime(minute / 60, minute % 60, 5))
                                                   .toString(QStringLiteral("'@'yyyy-MM-dd HH:mm:ss")));
        p.setProcessEnvironment(env);
        p.start(program, arguments);
    }

    static bool finished(QProcess &p)
    {
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static bool fail(QString *error, const QString &why)
    {
        *error = why;
        return false;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    bool m_varying = false;
};

} // namespace collectorday
