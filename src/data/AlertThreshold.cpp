#include "data/AlertThreshold.h"

#include <algorithm>

namespace seatwatch {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = QStringLiteral("alert_at \"%1\" is neither a percentage in 1..100% nor a licence count in 1..32767")
                     .arg(text.left(40));
    return false;
}

} // namespace

int AlertThreshold::licences(int maxLicenses) const
{
    if (kind == Kind::Count)
        return value;
    if (kind == Kind::Percent)
        return std::max(1, (std::max(0, maxLicenses) * value + 99) / 100);
    return 0;
}

int AlertThreshold::rearmAtOrBelow(int maxLicenses) const
{
    const int margin = std::max(1, (std::max(0, maxLicenses) * 5 + 99) / 100);
    return licences(maxLicenses) - margin;
}

QString AlertThreshold::text() const
{
    if (kind == Kind::Percent)
        return QString::number(value) + QLatin1Char('%');
    if (kind == Kind::Count)
        return QString::number(value);
    return QString();
}

bool parseAlertThreshold(const QString &text, AlertThreshold &threshold, QString *error)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        threshold = AlertThreshold();
        return true;
    }
    AlertThreshold result;
    result.kind = AlertThreshold::Kind::Count;
    int max = 32767;
    if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        t = t.trimmed();
        result.kind = AlertThreshold::Kind::Percent;
        max = 100;
    }
    bool ok = false;
    result.value = t.toInt(&ok);
    if (!ok || result.value < 1 || result.value > max || !t.front().isDigit())
        return fail(error, text);
    threshold = result;
    return true;
}

AlertStep alertStep(bool wasAbove, int inUse, int maxLicenses, const AlertThreshold &threshold)
{
    AlertStep step;
    step.above = wasAbove;
    if (!threshold.isSet())
        return step;
    if (!wasAbove && threshold.reached(inUse, maxLicenses)) {
        step.send = true;
        step.above = true;
    } else if (wasAbove && inUse <= threshold.rearmAtOrBelow(maxLicenses)) {
        step.above = false;
    }
    return step;
}

} // namespace seatwatch
