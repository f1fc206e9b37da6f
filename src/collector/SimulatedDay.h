#pragma once
// One simulated working day at the licence server, minute by minute: each user who comes
// arrives, asks for a licence and holds it for hours, gives it back for lunch (unless eating at
// the desk) and for a meeting now and then, and leaves in the evening. A user who finds no
// licence free is refused ("denied") and tries again every ten minutes until one is free (the
// longest waiting first); on some busy days an administrator revokes a holder's licence. The
// whole day comes from the seed and the date alone. Pure; nothing here fails.
#include <QByteArray>
#include <QDate>
#include <QVector>

namespace seatwatch {

class SimulatedDay {
public:
    // The minutes the day is simulated for; before and after them nobody holds a licence.
    static constexpr int FirstMinute = 7 * 60;
    static constexpr int LastMinute = 19 * 60;
    // How often someone without a licence asks again.
    static constexpr int RetryMinutes = 10;

    // countsOnly keeps the refusals and revocations alone (holders() and waiting() then say
    // nobody): what a day between the server's start and today adds to its totals.
    SimulatedDay(quint32 seed, const QDate &day, int poolSize, int maxLicenses, bool countsOnly = false);

    // The users (indices into the pool) holding a licence during minute m of the day, in the
    // order they got it, and how many wanted one and had none.
    QByteArray holders(int minute) const;
    int waiting(int minute) const;
    // Refusals and revocations in minutes [from, to) of the day.
    int denials(int from, int to) const;
    int revocations(int from, int to) const;

private:
    QVector<QByteArray> m_holders; // per minute from FirstMinute to LastMinute
    QVector<quint8> m_waiting;
    QVector<int> m_denials; // the minute of each refusal, ascending
    QVector<int> m_revocations;
};

} // namespace seatwatch
