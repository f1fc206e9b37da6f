/*
 * Parses the collector's ";"-separated sample lines into LicData. A pure-ASCII line is read as
 * Latin-1 bytes, any other line as decoded UTF-16, through templates shared by both views.
 * parseSampleLine checks every field in parseIn before it fills the texts. readSampleFields
 * instead fills members field by field through fillMembers and setMember, and stops only at a
 * count that does not convert. parseCountIn is the one count converter behind both paths and the
 * public parseCount, and decodeLine chooses the text encoding for non-ASCII lines.
 */
#include "data/SampleLine.h"

#include "data/LicLineWriter.h"
#include "util/vendor.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace seatwatch {

namespace {

// Every count error names the application title as its source.
ErrorInfo makeError(int number, const QString &description)
{
    return ErrorInfo{number, QLatin1String(vendor::appTitle), description};
}

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(QLatin1Char c) { return c.unicode(); }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

QString toText(QLatin1String field) { return QString(field); }
QString toText(QStringView field) { return field.toString(); }

// Latin-1 bytes or UTF-16: pure-ASCII lines (the usual case) need no decoding to be taken apart.
template <typename View> bool parseCountIn(View field, qint16 &value, ErrorInfo &error)
{
    // Blanks and tabs around the field are trimmed first, so "  12 " reads as 12, while an
    // all-blank field becomes empty and fails below.
    qsizetype b = 0, e = field.size();
    while (b < e && isBlank(unit(field[b])))
        ++b;
    while (e > b && isBlank(unit(field[e - 1])))
        --e;
    const View text = field.mid(b, e - b);
    const qsizetype n = text.size();
    // Reading past the end gives '\0', which is no digit, sign, point or letter, so the scan below
    // needs no bounds checks.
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
    // An exponent counts only with digits after it. In "1e" the e stays unconsumed, i stops short
    // of n, and the field is rejected.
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
    // A lone "." or "-" has no digits, and trailing text such as "12a" leaves i before the end.
    if (digits == 0 || i != n) {
        error = makeError(errnum::TypeMismatch, QStringLiteral("Type mismatch"));
        return false;
    }
    double rounded = 0;
    // Up to nine digits always fit a long, so plain integers skip the string conversion; "0042"
    // gives 42 and "-7" gives -7.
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
    // This is the qint16 range, so the cast below never wraps; a ten-digit integer such as
    // "1234567890" also ends up here.
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0) {
        error = makeError(errnum::Overflow, QStringLiteral("Overflow"));
        return false;
    }
    value = static_cast<qint16>(rounded);
    return true;
}

// The n digits at from as a number; -1 when one of them is no digit or they run past the end.
template <typename View> int digitsAt(View t, qsizetype from, qsizetype n)
{
    // The length check comes first, so a short field is never indexed past its end.
    if (from + n > t.size())
        return -1;
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = unit(t[i]);
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// By hand rather than with a format string: the import runs this for every line of a year.
template <typename View> QDate dateIn(View d)
{
    // Only the separators and the year digits are checked here. A non-digit month or day gives -1,
    // which QDate rejects, as it rejects "13-01-2024".
    if (d.size() != 10 || unit(d[2]) != u'-' || unit(d[5]) != u'-' || digitsAt(d, 6, 4) < 0)
        return {};
    // The field order is month, day, year: "12-05-2024" gives the fifth of December 2024.
    return QDate(digitsAt(d, 6, 4), digitsAt(d, 0, 2), digitsAt(d, 3, 2));
}

template <typename View> QTime timeIn(View t)
{
    if (t.size() != 5 || unit(t[2]) != u':')
        return {};
    // A non-digit hour or minute gives -1, and QTime rejects it, just as it rejects "24:00" or
    // "09:60".
    return QTime(digitsAt(t, 0, 2), digitsAt(t, 3, 2));
}

// A month line's time: its date's "mm-dd", a blank, the minute.
template <typename View> QTime monthTimeIn(View t, View date)
{
    // "12-05 09:30" passes only when the line's date starts with "12-05"; the minute part after
    // the blank is then read as a day-file time.
    if (t.size() != 11 || unit(t[5]) != u' ' || date.size() < 5 || !(t.left(5) == date.left(5)))
        return {};
    return timeIn(t.mid(6));
}

// Consecutive samples mostly repeat their date, host and often their users: share the
// previous sample's text instead of allocating a copy (also keeps a long table small).
template <typename View> void setText(QString &member, View field, const QString *previous)
{
    // Assigning the previous QString shares its implicitly shared buffer instead of building a new
    // string from the field.
    if (previous && *previous == field)
        member = *previous;
    else
        member = toText(field);
}

template <typename View>
bool setMember(LicData &d, int j, View field, const LicData *prev, ErrorInfo &error)
{
    switch (j) {
    // j is the field index in line order: date, time, host, the three counts, then users; any
    // index past six is ignored.
    case 0: setText(d.TDate, field, prev ? &prev->TDate : nullptr); return true;
    case 1: setText(d.TTime, field, prev ? &prev->TTime : nullptr); return true;
    case 2: setText(d.LicHost, field, prev ? &prev->LicHost : nullptr); return true;
    case 3: return parseCountIn(field, d.MaxLicense, error);
    case 4: return parseCountIn(field, d.CurrentUsers, error);
    case 5: return parseCountIn(field, d.AvailableLicense, error);
    case 6: setText(d.ActiveUsers, field, prev ? &prev->ActiveUsers : nullptr); return true;
    default: return true;
    }
}

qsizetype findSeparator(QLatin1String line, qsizetype from)
{
    // memchr scans the Latin-1 bytes directly; -1 means no further separator, as
    // QStringView::indexOf returns.
    const void *hit = std::memchr(line.data() + from, ';', size_t(line.size() - from));
    return hit ? static_cast<const char *>(hit) - line.data() : -1;
}
qsizetype findSeparator(QStringView line, qsizetype from) { return line.indexOf(u';', from); }

// The line's first seven fields; returns how many it has (at most seven; the rest are ignored).
template <typename View> int splitFields(View line, View (&fields)[7])
{
    qsizetype start = 0;
    for (int j = 0; j < 7; ++j) {
        const qsizetype sep = findSeparator(line, start);
        // The last field runs to the end of the line, so "a;b" gives two fields and "a;b;" gives
        // three, the last one empty.
        fields[j] = line.mid(start, (sep < 0 ? line.size() : sep) - start);
        if (sep < 0)
            return j + 1;
        start = sep + 1;
    }
    return 7;
}

template <typename View>
bool fillMembers(LicData &d, View line, const LicData *prev, ErrorInfo &error, int &fields)
{
    // Field by field rather than through splitFields: the window reads whole files of lines.
    qsizetype start = 0;
    // Seven unless the line ends earlier; a line with eight or more fields still reports seven.
    fields = 7;
    for (int j = 0; j < 7; ++j) {
        const qsizetype sep = findSeparator(line, start);
        // A failing count returns at once, so the members before it stay filled and the later ones
        // keep whatever they held.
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

// reason and detail are optional; each null one is skipped. The result is always false, so a
// caller can return it directly.
bool reject(QString *reason, QString *detail, const QString &why, const QString &what)
{
    if (reason)
        *reason = why;
    if (detail)
        *detail = what;
    return false;
}

// Only a text holding a control character (or, decoded, a lone surrogate) needs cleaning.
QString cleanText(QLatin1String field)
{
    // An ASCII line without bytes below 0x20 or DEL is copied as it is, without calling
    // sanitizeLicText.
    for (const char c : field) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return sanitizeLicText(QString(field));
    }
    return QString(field);
}
QString cleanText(QStringView field) { return sanitizeLicText(field.toString()); }

template <typename View>
bool parseIn(View line, LicData &d, QString *reason, QString *detail, SampleLineKind kind)
{
    if (line.isEmpty())
        return reject(reason, detail, QStringLiteral("empty line"), {});
    View f[7];
    // The seventh field ends at the next separator, so anything after a further ";" in the users
    // field is dropped.
    if (splitFields(line, f) < 7)
        return reject(reason, detail, QStringLiteral("fewer than seven fields"), toText(line.left(60)));
    if (!dateIn(f[0]).isValid())
        return reject(reason, detail, QStringLiteral("date is not mm-dd-yyyy"), toText(f[0].left(40)));
    // The date is checked before either time form, so a month line's time can be compared with it.
    if (kind == SampleLineKind::DayFile && !timeIn(f[1]).isValid())
        return reject(reason, detail, QStringLiteral("time is not HH:MM"), toText(f[1].left(40)));
    if (kind == SampleLineKind::MonthFile && !monthTimeIn(f[1], f[0]).isValid())
        return reject(reason, detail, QStringLiteral("time is not mm-dd HH:MM of its date"), toText(f[1].left(40)));
    if (f[2].isEmpty())
        return reject(reason, detail, QStringLiteral("no licence host"), {});
    ErrorInfo error;
    // The counts are written into the sample as they parse, so a later failing count leaves the
    // earlier ones set.
    qint16 *counts[3] = {&d.MaxLicense, &d.CurrentUsers, &d.AvailableLicense};
    for (int i = 0; i < 3; ++i) {
        if (!parseCountIn(f[3 + i], *counts[i], error))
            return reject(reason, detail, QStringLiteral("count is not a number in -32768..32767"),
                          toText(f[3 + i].left(40)));
    }
    // The texts are copied only after every check has passed. Date and time need no cleaning
    // because their form is already checked; host and users do.
    d.TDate = toText(f[0]);
    d.TTime = toText(f[1]);
    d.LicHost = cleanText(f[2]);
    d.ActiveUsers = cleanText(f[6]);
    return true;
}

// Any byte of 0x80 or above means the line needs decoding; below that, Latin-1 and UTF-8 agree.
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
    // ASCII reads the same in Latin-1 and UTF-8, so the cheap conversion is exact.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Stateless: each line is decoded on its own, so an invalid sequence is reported for this line
    // and is never carried into the next one.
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

QDate sampleLineDate(QStringView text) { return dateIn(text); }
QTime sampleLineTime(QStringView text) { return timeIn(text); }

bool parseSampleLine(QByteArrayView line, LicData &sample, QString *reason, QString *detail, SampleLineKind kind)
{
    // The ASCII path parses the bytes in place, with no QString for the whole line.
    if (isAscii(line))
        return parseIn(QLatin1String(line.data(), line.size()), sample, reason, detail, kind);
    // text outlives the QStringView passed to parseIn, which copies the fields it keeps into
    // QStrings.
    const QString text = decodeLine(line.toByteArray());
    return parseIn(QStringView(text), sample, reason, detail, kind);
}

bool parseSampleLine(QStringView line, LicData &sample, QString *reason, QString *detail, SampleLineKind kind)
{
    return parseIn(line, sample, reason, detail, kind);
}

bool readSampleFields(QByteArrayView line, LicData &sample, const LicData *previous, int &fields, ErrorInfo &error)
{
    fields = 0;
    // An empty line is no error here: it reports zero fields and leaves sample untouched.
    if (line.isEmpty())
        return true;
    if (isAscii(line))
        return fillMembers(sample, QLatin1String(line.data(), line.size()), previous, error, fields);
    const QString text = decodeLine(line.toByteArray());
    return fillMembers(sample, QStringView(text), previous, error, fields);
}

} // namespace seatwatch
