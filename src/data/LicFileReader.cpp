#include "data/LicFileReader.h"

#include "util/ErrorReport.h"
#include "util/vendor.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>

namespace seatwatch {

namespace {

const QString source() { return QLatin1String(vendor::appTitle); }

ErrorInfo makeError(int number, const QString &description)
{
    return ErrorInfo{number, source(), description};
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Splits a device's bytes into lines: CR LF or a lone CR ends a line, a lone LF does not.
class LineSource {
public:
    explicit LineSource(QIODevice &device) : m_device(device) {}

    // False at the end of the data; m_failed tells a read error apart.
    bool next(QByteArray &line)
    {
        for (;;) {
            const qsizetype cr = m_buffer.indexOf('\r', m_scanFrom);
            if (cr >= 0) {
                if (cr + 1 == m_buffer.size() && !m_eof) { // an LF may follow in the next chunk
                    m_scanFrom = cr;
                    if (!fill())
                        return false;
                    continue;
                }
                line = m_buffer.mid(m_pos, cr - m_pos);
                m_pos = cr + 1;
                if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == '\n')
                    ++m_pos;
                m_scanFrom = m_pos;
                return true;
            }
            if (m_eof) {
                if (m_pos < m_buffer.size()) {
                    line = m_buffer.mid(m_pos);
                    m_pos = m_scanFrom = m_buffer.size();
                    return true;
                }
                return false;
            }
            m_scanFrom = m_buffer.size();
            if (!fill())
                return false;
        }
    }

    bool failed() const { return m_failed; }
    QString errorString() const { return m_device.errorString(); }

private:
    bool fill()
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

    static constexpr qsizetype ChunkSize = 64 * 1024;
    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_scanFrom = 0;
    bool m_eof = false;
    bool m_failed = false;
};

// Fills one member from field j; false (with error) when a count does not convert.
bool setMember(LicData &d, int j, QStringView field, ErrorInfo &error)
{
    switch (j) {
    case 0: d.TDate = field.toString(); return true;
    case 1: d.TTime = field.toString(); return true;
    case 2: d.LicHost = field.toString(); return true;
    case 3: return parseCount(field, d.MaxLicense, error);
    case 4: return parseCount(field, d.CurrentUsers, error);
    case 5: return parseCount(field, d.AvailableLicense, error);
    case 6: d.ActiveUsers = field.toString(); return true;
    default: return true; // fields after the seventh are ignored
    }
}

} // namespace

bool parseCount(QStringView field, qint16 &value, ErrorInfo &error)
{
    qsizetype b = 0, e = field.size();
    while (b < e && isBlank(field[b]))
        ++b;
    while (e > b && isBlank(field[e - 1]))
        --e;
    const QStringView text = field.mid(b, e - b);

    // sign? digits [. digits] [e sign? digits], at least one digit in the mantissa
    qsizetype i = 0, n = text.size(), digits = 0;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits > 0 && i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1, expDigits = 0;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        while (j < n && isDigit(text[j]))
            ++j, ++expDigits;
        if (expDigits > 0)
            i = j;
    }
    if (digits == 0 || i != n) {
        error = makeError(errnum::TypeMismatch, QStringLiteral("Type mismatch"));
        return false;
    }
    bool ok = false;
    const double parsed = text.toString().toDouble(&ok); // C locale: "." is the decimal point
    const double rounded = std::nearbyint(parsed);       // default rounding: ties to even
    if (!ok || !std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0) {
        error = makeError(errnum::Overflow, QStringLiteral("Overflow"));
        return false;
    }
    value = static_cast<qint16>(rounded);
    return true;
}

QString decodeLine(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes);
#else
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
#endif
}

LicLoadResult readLicData(QIODevice &device, LicTable &table)
{
    LicLoadResult result;
    LineSource lines(device);
    QByteArray bytes;
    int c = 0;
    while (c < MaxSampleLines && lines.next(bytes)) {
        table.resize(c + 1); // keeps element 0 on the first line, adds one empty element after
        LicData &d = table[c];
        if (!bytes.isEmpty()) {
            const QString line = decodeLine(bytes);
            const QStringView view(line);
            qsizetype start = 0;
            for (int j = 0; j < 7; ++j) {
                const qsizetype sep = view.indexOf(QLatin1Char(';'), start);
                const QStringView field = view.mid(start, (sep < 0 ? view.size() : sep) - start);
                if (!setMember(d, j, field, result.error)) {
                    result.linesRead = c + 1;
                    return result;
                }
                if (sep < 0)
                    break;
                start = sep + 1;
            }
        }
        ++c;
    }
    result.linesRead = c;
    if (lines.failed()) {
        result.error = makeError(errnum::PathFileAccess, lines.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

LicLoadResult readLicFile(const QString &fileName, LicTable &table)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LicLoadResult result;
        result.error = makeError(file.exists() ? errnum::PathFileAccess : errnum::FileNotFound,
                                 file.errorString());
        return result;
    }
    return readLicData(file, table);
}

QString loadFailureMessage(const QString &fileName)
{
    return QStringLiteral("Could not load License data from file: ") + fileName
        + QStringLiteral("\r\n* If problem persists, try and fix or delete this file.\r\n*");
}

bool loadLicDataFromFile(const QString &fileName, LicTable &table, MessageSink &sink)
{
    const LicLoadResult result = readLicFile(fileName, table);
    if (!result.ok)
        showError(sink, result.error, loadFailureMessage(fileName));
    return result.ok;
}

} // namespace seatwatch
