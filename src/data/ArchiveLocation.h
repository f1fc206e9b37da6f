#pragma once
// Where the sample archive lives, from the archive= value of getLicData.conf: absent or
// "sqlite" (ProgramFolder::archiveFile), "sqlite:<path>" (relative paths from the program's
// folder), "postgresql://user[:password]@host[:port]/dbname" or "off". Parsed once, with the
// rest of the file, by parseCollectorSettings. A value that is none of these is rejected with
// a reason; nothing is opened here. No reason and no description ever holds the password.
#include <QString>
#include <QStringList>

namespace seatwatch {

struct ArchiveLocation {
    enum class Kind { Off, Sqlite, Postgres };
    Kind kind = Kind::Off;
    QString sqlitePath;
    // PostgreSQL; an empty password leaves it to libpq (~/.pgpass, PGPASSWORD).
    QString user;
    QString password;
    QString host; // a name, an address or a socket folder (starting with "/")
    int port = 5432;
    QString database;

    // For messages: the file, or the URI without its password.
    QString describe() const;
};

// An archive= value for messages: the password (between the user's ":" and the last "@", and
// any password= parameter) becomes "***", whatever the value's shape, a URI Qt refuses included.
QString maskedArchiveSetting(const QString &value);
// The passwords an archive= value holds, as written and percent-decoded, for masking any text.
QStringList archiveSecrets(const QString &value);
// text with every secret replaced by "***".
QString maskSecrets(QString text, const QStringList &secrets);

bool parseArchiveSetting(const QString &value, const QString &programFolder, ArchiveLocation &location,
                         QString *error);

} // namespace seatwatch
