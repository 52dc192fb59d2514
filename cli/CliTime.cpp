/*
 * Matches the text against one pattern and adds up the groups that took part, so the group numbers
 * must follow the order of its parentheses.
 */
#include "cli/CliTime.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> parseCliTime(QStringView text)
{
    // [0-9], not \d: a script's other digits are no time here.
    static const QRegularExpression form(QStringLiteral(
        "^(?:(?:([0-9]+):([0-5][0-9])|([0-9]+)):([0-5][0-9])|([0-9]+))(\\.[0-9]+)?$"));
    const QRegularExpressionMatch match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = true;
    const auto number = [&ok, &match](int group) {
        if (!match.hasCaptured(group))
            return 0.0;
        bool read = false;
        const double value = match.captured(group).toDouble(&read);
        ok = ok && read && std::isfinite(value);
        return value;
    };
    const double hours = number(1);
    // Groups 2 and 3 exclude each other, as do 4 and 5, and an absent one adds 0: "90:05" fills 3
    // and 4 and gives 5405.
    const double minutes = number(2) + number(3);
    const double seconds = number(4) + number(5);
    const double fraction = match.hasCaptured(6) ? QString("0" + match.captured(6)).toDouble() : 0;
    const double total = (hours * 60 + minutes) * 60 + seconds + fraction;
    // Hours that are finite can still overflow once multiplied into seconds.
    if (!ok || !std::isfinite(total))
        return std::nullopt;
    return total;
}
