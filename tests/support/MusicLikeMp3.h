#pragma once

#include <QString>

// A stereo file that sounds a little like music, 8 s at 44100 Hz, 128 kbit/s: a tone on each
// channel with a beat of noise every half second, digital silence from 2.0 to 2.5 s and from
// 5.0 to 5.3 s, and from 6.5 to 7.5 s sound on the right channel only. Encoded by ffmpeg's LAME
// encoder into folder/name; the path written, empty when ffmpeg is missing or fails.
namespace MusicLike {

inline constexpr double seconds = 8;
struct Stretch
{
    double from;
    double to;
};
inline constexpr Stretch silences[] = {{2.0, 2.5}, {5.0, 5.3}};
inline constexpr Stretch rightOnly = {6.5, 7.5};

QString writeMp3(const QString& folder, const QString& name);

} // namespace MusicLike
