#pragma once
// Splits a device's bytes into sample-file lines: CR LF or a lone CR ends a line, a lone LF
// does not. Reads in chunks, so a huge file costs only the lines asked for. A read error ends
// the lines; failed() tells it apart from the end of the data. So does a line longer than
// MaxLineBytes: no sample is that long, and holding a whole binary file as one "line" in
// memory would stall the program.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace seatwatch {

class LineSource {
public:
    explicit LineSource(QIODevice &device) : m_device(device) {}

    // False at the end of the data or on a read error. The view stays valid until the next call.
    bool next(QByteArrayView &line);

    static constexpr qsizetype MaxLineBytes = 16 * 1024 * 1024;

    bool failed() const { return m_failed || m_tooLong; }
    bool lineTooLong() const { return m_tooLong; }
    QString errorString() const;

private:
    bool fill();

    static constexpr qsizetype ChunkSize = 64 * 1024;
    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_scanFrom = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_tooLong = false;
};

} // namespace seatwatch
