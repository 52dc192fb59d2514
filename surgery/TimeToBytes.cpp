#include "surgery/TimeToBytes.h"

#include "base/SurgeryError.h"

#include <cmath>
#include <limits>

namespace {

__extension__ using Wide = __int128;

constexpr qint64 Largest = std::numeric_limits<qint64>::max();

SurgeryError tooLarge(double seconds, const QString& file)
{
    return SurgeryError(SurgeryError::Overflow,
                        QStringLiteral("The byte position at %1 seconds of \"%2\" is too large to "
                                       "compute.")
                            .arg(seconds)
                            .arg(file));
}

// value / 2^shift, rounded to the nearest whole number with ties to even.
Wide shiftRightRounded(Wide value, int shift)
{
    const bool negative = value < 0;
    const Wide magnitude = negative ? -value : value;
    // Every value here is below 2^116, so a longer shift leaves less than a half.
    if (shift > 120)
        return 0;
    Wide quotient = magnitude >> shift;
    const Wide remainder = magnitude - (quotient << shift);
    const Wide half = Wide(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

} // namespace

qint64 scaledLength(double seconds, qint64 length, const QString& file)
{
    if (!std::isfinite(seconds))
        throw tooLarge(seconds, file);

    // seconds = significand × 2^exponent with a whole 53-bit significand, so the product with the
    // length is a whole number below 2^116 before it is scaled by the power of two.
    int exponent = 0;
    const double fraction = std::frexp(seconds, &exponent);
    const Wide significand = Wide(std::ldexp(fraction, 53));
    exponent -= 53;
    Wide product = significand * length;

    if (exponent < 0) {
        product = shiftRightRounded(product, -exponent);
    } else if (product != 0) {
        const Wide magnitude = product < 0 ? -product : product;
        if (exponent > 62 || magnitude > (Wide(Largest) >> exponent))
            throw tooLarge(seconds, file);
        product *= Wide(1) << exponent;
    }
    if (product > Largest || product < -Wide(Largest))
        throw tooLarge(seconds, file);
    return qint64(product);
}

qint64 bytesBefore(double seconds, qint64 length, qint64 playSeconds, const QString& file)
{
    const qint64 product = scaledLength(seconds, length, file);
    if (playSeconds == 0)
        throw SurgeryError(SurgeryError::DivisionByZero,
                           QStringLiteral("\"%1\" plays for less than one second, so no time in it "
                                          "can be turned into a byte position.")
                               .arg(file));
    return product / playSeconds;
}
