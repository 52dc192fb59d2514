#pragma once

#include <QString>

// The duration ffprobe reads from the file's headers, in samples at rate; -1 without ffprobe.
qint64 headerDurationSamples(const QString& path, int rate);
