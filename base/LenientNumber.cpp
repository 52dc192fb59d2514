/*
 * Scans text from the left and copies only the characters that form a number into a plain string,
 * which strtod then converts. What follows the number is ignored, so "12abc" gives 12.
 */
#include "base/LenientNumber.h"

#include <cmath>
#include <string>

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };

    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());

    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "."
    // give 0.
    qsizetype digits = 0;
    for (; isDigit(i); ++i, ++digits)
        number += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; isDigit(i); ++i, ++digits)
            number += char(text[i].unicode());
    }
    if (digits == 0)
        return 0.0;

    // An exponent counts only when digits follow it ("2e" reads as 2).
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // k looks ahead on its own, so an exponent without digits leaves number untouched.
        qsizetype k = i + 1;
        std::string exponent = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            exponent += char(text[k++].unicode());
        if (isDigit(k)) {
            for (; isDigit(k); ++k)
                exponent += char(text[k].unicode());
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // An exponent too large for a double, as in "1e999", makes strtod return infinity, which
    // becomes 0 here.
    return std::isfinite(value) ? value : 0.0;
}

double roundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest with ties to even.
    return std::nearbyint(value);
}
