/*
 * Formats times with whole-number division, which cuts what does not fill a hundredth.
 */
#include "base/ClockText.h"

QString clockText(qint64 centiseconds)
{
    const qint64 seconds = centiseconds / 100;
    // 6105 centiseconds are 61 whole seconds and 5 hundredths: the tail is "01.05" and the result
    // "1:01.05".
    const QString tail = QStringLiteral("%1.%2")
                             .arg(seconds % 60, 2, 10, QChar(u'0'))
                             .arg(centiseconds % 100, 2, 10, QChar(u'0'));
    // 359999 centiseconds still read "59:59.99"; 360000 become "1:00:00.00".
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(tail);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(tail);
}

QString clockTextOfMs(qint64 milliseconds)
{
    // 1999 ms become 199 centiseconds, read as "0:01.99".
    return clockText(milliseconds / 10);
}

QString secondsText(double seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}
