#pragma once

#include <QString>
#include <QStringList>

// A file as ffmpeg decodes it, an independent decoder: its length in samples per channel and the
// warnings it printed (a resync, a damaged frame, a missing bit reservoir).
struct FfmpegDecoded
{
    qint64 samples = -1; // -1 when ffmpeg could not be run or decoded nothing
    QStringList warnings;
};

FfmpegDecoded ffmpegDecode(const QString& path);
