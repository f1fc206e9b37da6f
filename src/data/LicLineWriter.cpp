/*
 * Makes sample texts fit the ';'-separated, CR LF-ended line format and writes one sample as
 * UTF-8. formatLicLine sanitises the same four texts that sanitizeLicData does, so both describe
 * the same line.
 */
#include "data/LicLineWriter.h"

namespace seatwatch {

QString sanitizeLicText(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char(';')) {
            out[i] = QLatin1Char(',');
        } else if (c.category() == QChar::Other_Control) { // CR, LF, TAB, NUL...
            out[i] = QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i; // a valid pair encodes as is
        } else if (c.isSurrogate()) {
            out[i] = QChar::ReplacementCharacter; // what UTF-8 encoding would make of it anyway
        }
    }
    return out;
}

LicData sanitizeLicData(const LicData &sample)
{
    LicData d = sample;
    d.TDate = sanitizeLicText(sample.TDate);
    d.TTime = sanitizeLicText(sample.TTime);
    d.LicHost = sanitizeLicText(sample.LicHost);
    d.ActiveUsers = sanitizeLicText(sample.ActiveUsers);
    return d;
}

QByteArray formatLicLine(const LicData &sample)
{
    const QChar sep = QLatin1Char(';');
    // Numbers are written as plain decimals; only the four text fields can hold the separator or a
    // control character.
    const QString line = sanitizeLicText(sample.TDate) + sep + sanitizeLicText(sample.TTime) + sep
        + sanitizeLicText(sample.LicHost) + sep + QString::number(sample.MaxLicense) + sep
        + QString::number(sample.CurrentUsers) + sep + QString::number(sample.AvailableLicense) + sep
        + sanitizeLicText(sample.ActiveUsers);
    return line.toUtf8() + "\r\n";
}

} // namespace seatwatch
