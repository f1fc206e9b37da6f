#pragma once
// Password hashes for the web users' file, through libcrypt: new hashes are yescrypt ("$y$");
// checking takes yescrypt and sha512-crypt ("$6$") and nothing weaker. hashPassword fails only
// when the system gives no random salt (false + reason); checkPassword is false for a wrong
// password and for a hash of any other kind. Comparisons take the same time whatever matches.
#include <QByteArray>
#include <QString>

namespace seatwatch {

bool hashPassword(const QByteArray &password, QByteArray &hash, QString *error);

bool checkPassword(const QByteArray &password, const QByteArray &hash);

} // namespace seatwatch
