#include "data/LicFileReader.h"

#include "data/LineSource.h"

#include "util/ErrorReport.h"
#include "util/RegularFile.h"
#include "util/vendor.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace seatwatch {

namespace {

const QString source() { return QLatin1String(vendor::appTitle); }

ErrorInfo makeError(int number, const QString &description)
{
    return ErrorInfo{number, source(), description};
}

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(QLatin1Char c) { return c.unicode(); }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

QString toText(QLatin1String field) { return QString(field); }
QString toText(QStringView field) { return field.toString(); }

// Count conversion over Latin-1 bytes or UTF-16, so pure-ASCII lines (the usual case) need
// no decoding before their fields are taken apart.
template <typename View> bool parseCountIn(View field, qint16 &value, ErrorInfo &error)
{
    qsizetype b = 0, e = field.size();
    while (b < e && isBlank(unit(field[b])))
        ++b;
    while (e > b && isBlank(unit(field[e - 1])))
        --e;
    const View text = field.mid(b, e - b);
    const qsizetype n = text.size();
    auto at = [&text, n](qsizetype k) -> char16_t { return k < n ? unit(text[k]) : u'\0'; };

    // sign? digits [. digits] [e sign? digits], at least one digit in the mantissa
    qsizetype i = 0, digits = 0;
    bool plainInteger = true;
    const bool negative = at(0) == u'-';
    if (at(0) == u'+' || negative)
        ++i;
    const qsizetype firstDigit = i;
    while (isDigit(at(i)))
        ++i, ++digits;
    if (at(i) == u'.') {
        plainInteger = false;
        ++i;
        while (isDigit(at(i)))
            ++i, ++digits;
    }
    if (digits > 0 && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1, expDigits = 0;
        if (at(j) == u'+' || at(j) == u'-')
            ++j;
        while (isDigit(at(j)))
            ++j, ++expDigits;
        if (expDigits > 0) {
            i = j;
            plainInteger = false;
        }
    }
    if (digits == 0 || i != n) {
        error = makeError(errnum::TypeMismatch, QStringLiteral("Type mismatch"));
        return false;
    }
    double rounded = 0;
    if (plainInteger && digits <= 9) {
        long v = 0;
        for (qsizetype k = firstDigit; k < n; ++k)
            v = v * 10 + (at(k) - u'0');
        rounded = negative ? -double(v) : double(v);
    } else {
        bool ok = false;
        const double parsed = toText(text).toDouble(&ok); // C locale: "." is the decimal point
        rounded = ok ? std::nearbyint(parsed) : HUGE_VAL;  // default rounding: ties to even
    }
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0) {
        error = makeError(errnum::Overflow, QStringLiteral("Overflow"));
        return false;
    }
    value = static_cast<qint16>(rounded);
    return true;
}


// Fills one member from field j; false (with error) when a count does not convert.
// Consecutive samples mostly repeat their date, host and often their users: share the
// previous sample's text instead of allocating a copy (also keeps a long table small).
template <typename View> void setText(QString &member, View field, const QString *previous)
{
    if (previous && *previous == field)
        member = *previous;
    else
        member = toText(field);
}

// Fills one member from field j; false (with error) when a count does not convert.
template <typename View>
bool setMember(LicData &d, int j, View field, const LicData *prev, ErrorInfo &error)
{
    switch (j) {
    case 0: setText(d.TDate, field, prev ? &prev->TDate : nullptr); return true;
    case 1: setText(d.TTime, field, prev ? &prev->TTime : nullptr); return true;
    case 2: setText(d.LicHost, field, prev ? &prev->LicHost : nullptr); return true;
    case 3: return parseCountIn(field, d.MaxLicense, error);
    case 4: return parseCountIn(field, d.CurrentUsers, error);
    case 5: return parseCountIn(field, d.AvailableLicense, error);
    case 6: setText(d.ActiveUsers, field, prev ? &prev->ActiveUsers : nullptr); return true;
    default: return true; // fields after the seventh are ignored
    }
}

qsizetype findSeparator(QLatin1String line, qsizetype from)
{
    const void *hit = std::memchr(line.data() + from, ';', size_t(line.size() - from));
    return hit ? static_cast<const char *>(hit) - line.data() : -1;
}
qsizetype findSeparator(QStringView line, qsizetype from) { return line.indexOf(u';', from); }

// Splits a line at every ";" and fills the members in order; stops at the first bad count.
// fields: how many of the seven the line had.
template <typename View>
bool fillMembers(LicData &d, View line, const LicData *prev, ErrorInfo &error, int &fields)
{
    qsizetype start = 0;
    fields = 7;
    for (int j = 0; j < 7; ++j) {
        const qsizetype sep = findSeparator(line, start);
        if (!setMember(d, j, line.mid(start, (sep < 0 ? line.size() : sep) - start), prev, error))
            return false;
        if (sep < 0) {
            fields = j + 1;
            break;
        }
        start = sep + 1;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool parseCount(QStringView field, qint16 &value, ErrorInfo &error)
{
    return parseCountIn(field, value, error);
}

QString decodeLine(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text; // what our collector writes
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes); // older collectors wrote the system's 8-bit code page
#else
    return QString::fromLatin1(bytes);
#endif
}

LicLoadResult readLicData(QIODevice &device, LicTable &table)
{
    LicLoadResult result;
    LineSource lines(device);
    QByteArrayView bytes;
    int c = 0;
    while (lines.next(bytes)) {
        if (c == MaxSampleLines) {
            // Refused whole: a chart of only the first lines would look complete and be wrong.
            result.linesRead = c;
            result.error = makeError(errnum::OutOfMemory,
                                     QStringLiteral("The file has more than %1 lines, the most a sample file may have")
                                         .arg(MaxSampleLines));
            return result;
        }
        const bool reused = c < table.size();
        table.resize(c + 1); // keeps element 0 on the first line, adds one empty element after
        LicData &d = table[c];
        int fields = 0;
        if (!bytes.isEmpty()) {
            const LicData *prev = c > 0 ? &table[c - 1] : nullptr;
            const bool filled = isAscii(bytes)
                ? fillMembers(d, QLatin1String(bytes.data(), bytes.size()), prev, result.error, fields)
                : fillMembers(d, QStringView(decodeLine(bytes.toByteArray())), prev, result.error, fields);
            if (!filled) {
                result.linesRead = c + 1;
                return result;
            }
        }
        if (fields < 7) {
            if (result.shortLines++ == 0)
                result.firstShortLine = c + 1;
            if (reused && result.keptLine == 0)
                result.keptLine = c + 1;
        }
        ++c;
    }
    result.linesRead = c;
    if (lines.failed()) {
        result.error = makeError(lines.lineTooLong() ? errnum::OutOfMemory : errnum::PathFileAccess,
                                 lines.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

LicLoadResult readLicFile(const QString &fileName, LicTable &table)
{
    QFile file;
    QString reason;
    bool existed = false;
    // The day file lies in a folder other accounts may write: no link, FIFO or device is read.
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, &reason, &existed)) {
        LicLoadResult result;
        result.error = makeError(existed ? errnum::PathFileAccess : errnum::FileNotFound, reason);
        return result;
    }
    return readLicData(file, table);
}

QString loadFailureMessage(const QString &fileName)
{
    return QStringLiteral("Could not load License data from file: ") + fileName
        + QStringLiteral("\r\n* If problem persists, try and fix or delete this file.\r\n*");
}

} // namespace seatwatch
