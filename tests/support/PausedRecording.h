#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A recording of 20.6 s with pauses of known places and lengths: tones of 3 s at -6 dBFS between
// silences of 0.3, 0.8, 1.5 and 3 s, and noise at -60 dBFS under all of it. Mono, 44100 Hz.
namespace PausedRecording {

// Where each silence lies, in seconds from the start, in order.
QList<std::pair<double, double>> silences();

// The recording encoded by ffmpeg's LAME encoder into folder/name with the encoder options given
// ({"-b:a", "128k"}, {"-q:a", "2"}), with an ID3v2.3 tag of the title "Lecture" and the artist
// "Speaker". Ends the test program when ffmpeg cannot make it.
QString make(const QString& folder, const QString& name, const QStringList& encoderOptions);

} // namespace PausedRecording
