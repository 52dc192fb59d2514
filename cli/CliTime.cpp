#include "cli/CliTime.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> parseCliTime(QStringView text)
{
    // [0-9], not \d: a script's other digits are no time here.
    static const QRegularExpression form(
        QStringLiteral("^(?:([0-9]+):([0-5][0-9])|([0-9]+))(\\.[0-9]+)?$"));
    const QRegularExpressionMatch match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const bool withMinutes = match.hasCaptured(1);
    bool ok = true;
    const auto number = [&ok](const QString& digits) {
        bool read = false;
        const double value = digits.toDouble(&read);
        ok = ok && read && std::isfinite(value);
        return value;
    };
    const double minutes = withMinutes ? number(match.captured(1)) : 0;
    const double seconds = number(match.captured(withMinutes ? 2 : 3));
    const double fraction = match.hasCaptured(4) ? number("0" + match.captured(4)) : 0;
    const double total = minutes * 60 + seconds + fraction;
    if (!ok || !std::isfinite(total))
        return std::nullopt;
    return total;
}
