#pragma once

#include <QString>

// Speech as a radio recording holds it: short spoken words, each followed by a pause of 0.3 s
// of digital silence, for about five minutes, spoken by espeak-ng and encoded by ffmpeg's LAME
// encoder at 64 kbit/s mono, 44100 Hz.
namespace SpeechLike {

constexpr double pauseSeconds = 0.3;

// Writes the file into folder/name; an empty path when espeak-ng or ffmpeg failed.
QString writeMp3(const QString& folder, const QString& name);

} // namespace SpeechLike
