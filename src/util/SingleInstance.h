#pragma once
// Tells whether another copy of the program is already running, per user and executable.
// Built on a lock file holding the owner's process id, kept in the user's own runtime folder
// (0700) so no other account can plant one. A lock that is unreadable, malformed, or names no
// live process of this user is stale: the next start takes it over instead of refusing forever.
#include <QString>

#include <memory>

class QLockFile;

namespace seatwatch {

class SingleInstance {
public:
    // lockDir: where the lock lives (the per-user runtime folder Qt reports by default).
    explicit SingleInstance(const QString &executablePath, const QString &lockDir = QString());
    ~SingleInstance();

    // True when this copy is the only one; it then holds the lock until destroyed. When the
    // lock cannot even be written (no temporary folder, no permission) nobody can hold it
    // either: the answer is true then too, since refusing to start would help no one.
    bool tryAcquire();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace seatwatch
