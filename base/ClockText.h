#pragma once

#include <QString>

// A time as the program writes it everywhere: m:ss.hh, and h:mm:ss.hh from an hour on; the
// hundredths are cut, not rounded, so that a time never reads later than it is.
QString clockText(qint64 centiseconds);
QString clockTextOfMs(qint64 milliseconds);

// A number of seconds in words, singular or plural: "1 second", "2.5 seconds".
QString secondsText(double seconds);
