/*
 * Loads the web users' file and checks HTTP Basic credentials against its hashes. Verified
 * credentials are cached for five minutes, keyed by a SHA-256 digest salted with 32 random bytes
 * drawn once per instance. Neither the clear password nor a digest reusable by another process is
 * kept. m_mutex guards only the cache; the slow hash check runs outside it.
 */
#include "service/WebUsers.h"

#include "service/PasswordHash.h"
#include "util/DurableFile.h"
#include "util/LogText.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace seatwatch {

namespace {

// Five minutes in milliseconds.
constexpr qint64 RememberMs = 5 * 60 * 1000;
// The file may not exceed 1 MiB; readWholeFile is given this cap.
constexpr qint64 MaxFileBytes = 1024 * 1024;

} // namespace

WebUsers::WebUsers(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            // The static timer starts on the first call and is shared by every instance using the
            // default clock.
            static QElapsedTimer steady = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            return steady.elapsed();
        };
    }
    m_salt.resize(32);
    // 32 bytes filled as 8 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_salt.data()), m_salt.size() / 4);
}

bool WebUsers::parse(const QByteArray &text, const QString &fileName, QString *error)
{
    // Lines are collected into a local table, so a refused file leaves the previously loaded users
    // in place.
    QHash<QByteArray, QByteArray> hashes;
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first colon separates, so the hash may itself contain colons. A colon at
        // position 0 means an empty name and is refused like a missing colon.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon < 0 ? QByteArray() : line.left(colon);
        const QByteArray hash = colon < 0 ? QByteArray() : line.mid(colon + 1);
        QString reason;
        if (colon <= 0)
            reason = QStringLiteral("expected name:hash");
        else if (!hash.startsWith("$y$") && !hash.startsWith("$6$"))
            reason = QStringLiteral("the hash of \"%1\" is neither yescrypt nor sha512-crypt (make one with "
                                    "seatwatchd --hash-password)").arg(boundedLogText(QString::fromUtf8(name)));
        else if (hashes.contains(name))
            reason = QStringLiteral("\"%1\" is named twice").arg(boundedLogText(QString::fromUtf8(name)));
        if (!reason.isEmpty()) {
            *error = QStringLiteral("%1 line %2: %3").arg(fileName).arg(n + 1).arg(reason);
            return false;
        }
        hashes.insert(name, hash);
    }
    if (hashes.isEmpty()) {
        *error = QStringLiteral("%1: no user").arg(fileName);
        return false;
    }
    m_hashes = hashes;
    return true;
}

bool WebUsers::read(const QString &fileName, QString *error)
{
    QByteArray bytes;
    bool existed = false;
    if (!readWholeFile(fileName, bytes, &existed, error, MaxFileBytes))
        return false;
    // A missing file is reported apart from a read error.
    if (!existed) {
        *error = QStringLiteral("%1: no such file").arg(fileName);
        return false;
    }
    return parse(bytes, fileName, error);
}

QByteArray WebUsers::digest(const QByteArray &name, const QByteArray &password) const
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(m_salt);
    // The name's length goes first, so ("ab", "c") and ("a", "bc") give different digests even
    // though their concatenations match.
    h.addData(QByteArray::number(name.size()));
    h.addData(name);
    h.addData(password);
    return h.result();
}

bool WebUsers::check(const QByteArray &name, const QByteArray &password)
{
    const auto hash = m_hashes.constFind(name);
    // An unknown name fails at once, without running the hash check.
    if (hash == m_hashes.cend())
        return false;
    const QByteArray key = digest(name, password);
    const qint64 now = m_clock();
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_verified.constFind(key);
        // An entry counts only while its expiry lies strictly after now.
        if (it != m_verified.cend() && *it > now)
            return true;
    }
    // The expensive check runs without the lock, so other threads can still answer from the cache
    // meanwhile.
    if (!checkPassword(password, *hash))
        return false;
    QMutexLocker lock(&m_mutex);
    // Expired entries go as new ones come: the table stays as small as the users active in 5 min.
    for (auto it = m_verified.begin(); it != m_verified.end();)
        it = *it <= now ? m_verified.erase(it) : std::next(it);
    m_verified.insert(key, now + RememberMs);
    return true;
}

} // namespace seatwatch
