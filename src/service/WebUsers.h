#pragma once
// The web users' file of web_users=: "name:hash" lines (hashes from seatwatchd --hash-password,
// yescrypt or sha512-crypt), "#" comments and blank lines skipped. A file that cannot be read,
// a line without ":", an empty name or a hash of another kind refuses the file (false + reason
// naming the line). check() verifies HTTP Basic credentials; a name and password once verified
// are remembered (as a salted digest, never in clear) for five minutes, so a page's requests do
// not each pay for yescrypt. Safe to call from any thread.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

namespace seatwatch {

class WebUsers {
public:
    using Clock = std::function<qint64()>; // milliseconds of a steady clock

    explicit WebUsers(Clock clock = {});

    bool parse(const QByteArray &text, const QString &fileName, QString *error);
    bool read(const QString &fileName, QString *error);
    bool isEmpty() const { return m_hashes.isEmpty(); }

    bool check(const QByteArray &name, const QByteArray &password);

private:
    QByteArray digest(const QByteArray &name, const QByteArray &password) const;

    Clock m_clock;
    QHash<QByteArray, QByteArray> m_hashes; // name -> hash
    QByteArray m_salt;
    QMutex m_mutex;
    QHash<QByteArray, qint64> m_verified; // digest -> until (ms)
};

} // namespace seatwatch
