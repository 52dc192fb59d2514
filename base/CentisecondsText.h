#pragma once

#include <QString>

// A time in hundredths of a second as m:ss.cc, or h:mm:ss.cc from an hour on.
QString centisecondsText(qint64 centiseconds);
