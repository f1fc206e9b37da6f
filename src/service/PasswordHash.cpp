/*
 * Hashes and checks passwords with libcrypt's reentrant calls, each working in a crypt_data that
 * is zeroed when it goes out of scope. hashPassword draws a yescrypt salt and hashes with it.
 * checkPassword rehashes using the stored hash as the setting, then compares the result byte by
 * byte without stopping early.
 */
#include "service/PasswordHash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace seatwatch {

namespace {

struct Scrubbed {
    crypt_data data{};
    // explicit_bzero wipes the work area, which holds state derived from the password, and it is
    // not dropped as a dead store.
    ~Scrubbed() { explicit_bzero(&data, sizeof data); }
};

bool strongKind(const QByteArray &hash)
{
    return hash.startsWith("$y$") || hash.startsWith("$6$");
}

} // namespace

bool hashPassword(const QByteArray &password, QByteArray &hash, QString *error)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // Count 0: libcrypt's default cost; a null source: it reads the system's random bytes.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) {
        *error = QStringLiteral("no salt for yescrypt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const auto work = std::make_unique<Scrubbed>();
    const char *out = crypt_rn(password.constData(), salt, &work->data, sizeof work->data);
    // A null or a '*'-led string both mean libcrypt produced no hash.
    if (!out || out[0] == '*') {
        *error = QStringLiteral("yescrypt failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    hash = QByteArray(out);
    return true;
}

bool checkPassword(const QByteArray &password, const QByteArray &hash)
{
    // crypt_rn reads the password as a C string, so one holding a NUL byte would be cut short; it
    // is refused rather than matched by its prefix.
    if (!strongKind(hash) || password.contains('\0'))
        return false;
    const auto work = std::make_unique<Scrubbed>();
    const char *out = crypt_rn(password.constData(), hash.constData(), &work->data, sizeof work->data);
    if (!out || out[0] == '*')
        return false;
    const size_t length = std::strlen(out);
    // Hashes of different lengths cannot match, and checking the length first keeps the loop below
    // within both strings.
    if (length != size_t(hash.size()))
        return false;
    // Differences are ORed over every byte, so the loop takes the same time wherever the first
    // mismatch lies.
    unsigned char differ = 0;
    for (size_t i = 0; i < length; ++i)
        differ |= static_cast<unsigned char>(out[i] ^ hash[qsizetype(i)]);
    return differ == 0;
}

} // namespace seatwatch
