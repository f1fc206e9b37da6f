/*
 * Whole-file reading and replacing, built on openRegularFile and the DiskSync calls.
 * replaceFileDurably keeps a fixed order: check the target, create the temporary file new, write
 * it all, sync if asked, close, rename it over the target, then sync the folder if asked. Each
 * failure before the rename removes the temporary file.
 */
#include "util/DurableFile.h"

#include "util/DiskSync.h"
#include "util/RegularFile.h"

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
    // write may take fewer bytes than asked; for example, 10 bytes with a first write of 6 go on
    // at offset 6 with the last 4.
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
    QFile in;
    QString reason;
    bool was = false;
    if (!openRegularFile(in, fileName, QIODevice::ReadOnly, &reason, &was)) {
        if (existed)
            *existed = was;
        // fail() returns false, so this is true exactly when the file did not exist: empty bytes,
        // no error.
        return !was || fail(error, QStringLiteral("cannot read %1: %2").arg(fileName, reason));
    }
    if (existed)
        *existed = true;
    if (in.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(fileName).arg(maxBytes));
    bytes = in.readAll();
    // A short read that sets no error flag is caught by comparing with size().
    if (in.error() != QFileDevice::NoError || bytes.size() != in.size())
        return fail(error, QStringLiteral("cannot read all of %1: %2").arg(fileName, in.errorString()));
    return true;
}

bool replaceFileDurably(const QString &fileName, const QByteArray &bytes, QString *error, FileSync sync,
                        FileAccess access)
{
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    QString reason;
    // Renaming over a device would turn it into a plain file (/dev/null as a PNG); over a link,
    // the link itself would go. Only a regular file or nothing is replaced.
    if (!checkRegularOrMissing(fileName, &reason))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, reason));
    // Hidden, so neither Seatwatch's history dialog nor a reader ever picks it up.
    const QString tempName = folder + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1.%2.tmp").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile temp;
    // Example name: target /data/seats.csv, pid 4120 and random 0x1a2b give
    // /data/.seats.csv.4120.00001a2b.tmp. NewOnly refuses an existing name, so nothing is written
    // through a link.
    if (!openRegularFile(temp, tempName, QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, &reason,
                         nullptr, access))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, reason));
    // && stops at the first failing step, whose text stays in reason; RenameOnly skips the sync.
    bool ok = writeAll(temp, bytes, &reason) && (sync == FileSync::RenameOnly || syncFile(temp, &reason, tempName));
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
    // Until this rename the target is untouched.
    if (!renameOver(tempName, fileName, &reason)) {
        QFile::remove(tempName);
        return fail(error, reason);
    }
    // The new content is already in place here, so this failure is reported without undoing the
    // rename.
    if (sync == FileSync::ToDisk && !syncFolder(folder, &reason))
        return fail(error, QStringLiteral("%1 written, but not yet safe on disk: %2").arg(fileName, reason));
    return true;
}

} // namespace seatwatch
