#pragma once

#include <QStringView>
#include <optional>

// A time given on the command line, in seconds: "75" or "75.5" (seconds), "1:15" or "1:15.5"
// (minutes, then two digits of seconds below 60), "1:02:03" or "1:02:03.5" (hours, then two
// digits each of minutes and seconds below 60). Read strictly: ASCII digits, one optional
// fraction at the end, nothing around them; anything else is no time.
std::optional<double> parseCliTime(QStringView text);
