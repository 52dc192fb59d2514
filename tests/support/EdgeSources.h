#pragma once

#include "mp3/Mp3FrameIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The sources that cuts and parts trimmed to the sample are tried on: LAME encodes, in the forms
// people have them, of music-like audio (chords, a chirp, noise bursts and a pause, so that the
// bit reservoir is in use), and what the independent tools make of a file.
namespace EdgeSources {

inline constexpr double seconds = 6;
// Digital silence, for a divide at pauses.
inline constexpr double pauseFrom = 3.0;
inline constexpr double pauseTo = 3.8;

struct Source
{
    QString name;
    QString path;
};

// Every source of the table, written into folder: CBR 128 joint stereo, CBR 32, CBR 320, VBR V2,
// MPEG-2 24 kHz mono, CRC-protected, with a cover and ID3v1, a Xing frame without a LAME
// extension, no header frame. Fails the test when lame is missing.
QList<Source> write(const QString& folder);

// A jingle to insert into them: 1.3 s of a sweep and a square tone, stereo at 44100 Hz, encoded
// by lame with lameOptions into folder/jingle.mp3; the path written.
QString writeJingle(const QString& folder, const QStringList& lameOptions);

// A file as ffmpeg decodes it, every channel, and what it printed at -v warning.
struct Decoded
{
    int channels = 0;
    std::vector<qint16> samples; // interleaved
    QStringList warnings;
    qint64 length() const { return channels ? qint64(samples.size()) / channels : 0; }
};
Decoded ffmpegDecode(const QString& path);

// The samples ffmpeg drops at the start of a file: the LAME extension's delay and its own 529,
// where the encoder name is one it reads them after; nothing otherwise.
qint64 ffmpegSkippedSamples(const Mp3FrameIndex& index);

// The lines the mpg123 player prints on stderr while it decodes path, less its greeting, the
// stream's format, its tags and its closing line: the warnings and errors.
QStringList mpg123Complaints(const QString& path);

// What mp3val finds wrong with path (its warnings and errors), without the file's name or
// offsets, so that findings in two files compare.
QStringList mp3valFindings(const QString& path);

} // namespace EdgeSources
