#include "util/AtomicFile.h"

#include <QDir>
#include <QSaveFile>

namespace seatwatch {

namespace {
bool fail(QString *reason, const QString &fileName, const QString &why)
{
    if (reason)
        *reason = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), why);
    return false;
}
} // namespace

bool writeFileAtomically(const QString &fileName, const QByteArray &bytes, QString *reason)
{
    // QSaveFile writes to "<name>.XXXXXX" beside the target and renames only in commit(); it
    // remembers a failed write and then discards the temporary file instead of renaming it.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return fail(reason, fileName, out.errorString());
    // A short write (the disk filled part way) is retried: the next attempt fails with the
    // system's reason, which goes into the message.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != bytes.size() || !out.flush()) {
        const QString why = out.errorString();
        out.cancelWriting();
        out.commit(); // removes the temporary file; the target is not touched
        return fail(reason, fileName, why);
    }
    if (!out.commit())
        return fail(reason, fileName, out.errorString());
    return true;
}

} // namespace seatwatch
