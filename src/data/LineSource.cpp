/*
 * Splits a device into lines over one growing buffer: next scans from m_scanFrom for a CR, and
 * fill drops the bytes before m_pos and appends one chunk. m_pos marks where the next line starts
 * and m_scanFrom where the search resumes, so no byte is scanned twice.
 */
#include "data/LineSource.h"

#include <QIODevice>

namespace seatwatch {

bool LineSource::next(QByteArrayView &line)
{
    for (;;) {
        const qsizetype cr = m_buffer.indexOf('\r', m_scanFrom);
        if (cr >= 0) {
            // When a CR is the last byte read so far, reading the next chunk first keeps a CR LF
            // split across two chunks from counting as two line ends.
            if (cr + 1 == m_buffer.size() && !m_eof) { // an LF may follow in the next chunk
                m_scanFrom = cr;
                if (!fill())
                    return false;
                continue;
            }
            line = QByteArrayView(m_buffer.constData() + m_pos, cr - m_pos);
            m_pos = cr + 1;
            if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == '\n')
                ++m_pos;
            m_scanFrom = m_pos;
            return true;
        }
        if (m_eof) {
            if (m_pos < m_buffer.size()) {
                line = QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
                m_pos = m_scanFrom = m_buffer.size();
                return true;
            }
            return false;
        }
        m_scanFrom = m_buffer.size();
        // The unended line is checked against MaxLineBytes before more is read, so the buffer
        // grows to at most one chunk past the limit.
        if (m_scanFrom - m_pos > MaxLineBytes) {
            m_tooLong = true;
            return false;
        }
        if (!fill())
            return false;
    }
}

bool LineSource::fill()
{
    if (m_pos > 0) { // drop what has been handed out
        m_buffer.remove(0, m_pos);
        m_scanFrom -= m_pos;
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + ChunkSize);
    const qint64 got = m_device.read(m_buffer.data() + old, ChunkSize);
    if (got < 0) {
        m_buffer.resize(old);
        m_failed = true;
        return false;
    }
    m_buffer.resize(old + got);
    if (got == 0)
        m_eof = true;
    return true;
}

QString LineSource::errorString() const
{
    if (m_tooLong)
        return QStringLiteral("Line longer than %1 MiB").arg(MaxLineBytes / (1024 * 1024));
    return m_device.errorString();
}

} // namespace seatwatch
