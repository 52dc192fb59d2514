#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

// Audio decoded by the player's own decoder (libmpg123, gapless: the encoder's delay and padding
// trimmed when the file tells them), as interleaved 16-bit samples.
struct DecodedAudio
{
    int rate = 0;
    int channels = 0;
    std::vector<qint16> samples;

    qint64 length() const { return channels ? qint64(samples.size()) / channels : 0; }
    // The channels of sample position at, averaged.
    double mono(qint64 at) const;
};

// Empty (rate 0) when the decoder finds no audio.
DecodedAudio decodeMp3File(const QString& path);
DecodedAudio decodeMp3(QByteArrayView bytes);

// The samples of the files decoded one after another, as a gapless player plays them in a row.
std::vector<qint16> decodedInARow(const QStringList& paths);
// The first difference of two runs of count interleaved samples beyond tolerance, as text; empty
// when they agree.
QString firstDifference(const qint16* actual, const qint16* expected, qint64 count, int channels,
                        int tolerance);

// Where two decodes first differ by more than 1 LSB (the synthesis rounds by the frame count),
// or differ in length; empty when they agree.
QString differenceBeyondOneLsb(const std::vector<qint16>& played, const std::vector<qint16>& whole);
