#include "FuzzTargets.h"
#include "base/LenientNumber.h"

#include <algorithm>
#include <cmath>

// Checks what holds for every text: the number is finite, blanks before the text change
// nothing, a text without a digit reads as 0, and rounding lands on the nearest whole number,
// a half on the even one.
QString fuzzLenientNumber(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    const double value = leadingNumber(text);
    if (!std::isfinite(value))
        return QStringLiteral("\"%1\" reads as %2").arg(text).arg(value);
    if (const double blanked = leadingNumber(QStringLiteral(" \t ") + text); blanked != value)
        return QStringLiteral("\"%1\" reads as %2, but with blanks before it as %3")
            .arg(text)
            .arg(value)
            .arg(blanked);
    const bool hasDigit =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!hasDigit && value != 0)
        return QStringLiteral("\"%1\" has no digit but reads as %2").arg(text).arg(value);

    const double rounded = roundHalfEven(value);
    const double distance = std::fabs(rounded - value);
    if (rounded != std::trunc(rounded) || distance > 0.5 ||
        (distance == 0.5 && std::fmod(rounded, 2) != 0))
        return QStringLiteral("%1 rounds to %2").arg(value, 0, 'g', 17).arg(rounded, 0, 'g', 17);
    return {};
}
