#include "util/DurableFile.h"

#include "util/DiskSync.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace seatwatch {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Qt hands back a partial count without a reason; the next call reports the error.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            if (reason)
                *reason = file.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

bool readWholeFile(const QString &fileName, QByteArray &bytes, bool *existed, QString *error, qint64 maxBytes)
{
    bytes.clear();
    QFile in(fileName);
    if (existed)
        *existed = in.exists();
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(fileName, in.errorString()));
    if (in.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(fileName).arg(maxBytes));
    bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || bytes.size() != in.size())
        return fail(error, QStringLiteral("cannot read all of %1: %2").arg(fileName, in.errorString()));
    return true;
}

bool replaceFileDurably(const QString &fileName, const QByteArray &bytes, QString *error, FileSync sync,
                        FileAccess access)
{
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    // Hidden, so neither Seatwatch's history dialog nor a reader ever picks it up.
    const QString tempName = folder + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1.%2.tmp").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile temp(tempName);
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    if (access == FileAccess::Everyone)
        mode |= QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, mode))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, temp.errorString()));
    QString reason;
    bool ok = writeAll(temp, bytes, &reason) && (sync == FileSync::RenameOnly || syncFile(temp, &reason));
    if (ok) {
        temp.close();
        ok = temp.error() == QFileDevice::NoError;
        if (!ok)
            reason = temp.errorString();
    }
    if (!ok) {
        temp.close();
        QFile::remove(tempName);
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, reason));
    }
    if (!renameOver(tempName, fileName, &reason)) {
        QFile::remove(tempName);
        return fail(error, reason);
    }
    if (sync == FileSync::ToDisk && !syncFolder(folder, &reason))
        return fail(error, QStringLiteral("%1 written, but not yet safe on disk: %2").arg(fileName, reason));
    return true;
}

} // namespace seatwatch
