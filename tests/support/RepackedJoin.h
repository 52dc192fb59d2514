#pragma once

#include <QByteArray>
#include <QString>

// Where a join differs from the one expected, but for the frames repacked where the files meet
// (one a seam at most): each differs from the frame expected there only in its bitrate, padding,
// main_data_begin and CRC, and holds the same audio data. Empty where it does not.
QString differenceBesideRepackedFrames(const QByteArray& actual, const QByteArray& expected);
