#pragma once

#include <QMap>
#include <QString>

// The tags ffprobe, an independent reader, finds in a file, by their names as it prints them
// ("title", "track", "TLEN", ...). Ends the test program when ffprobe cannot be run.
QMap<QString, QString> ffprobeTags(const QString& path);
