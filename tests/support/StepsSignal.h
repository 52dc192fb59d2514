#pragma once

#include "DecodedAudio.h"
#include "Mp3Fixtures.h"

#include <QList>
#include <QString>
#include <QStringList>

// The test signal of the files in tests/fixtures/steps (written by scripts/make-fixtures): a tone
// of 300 Hz + 60 Hz × s during second s, its phase running on across the steps. The second that
// any stretch of the decoded audio comes from can be read back from its pitch.
namespace StepsSignal {

double frequencyOfSecond(int second);

// The second whose tone is the strongest in the count samples from from, among seconds 0 to
// lastSecond; -1 for silence.
int secondAt(const DecodedAudio& audio, qint64 from, qint64 count, int lastSecond);

} // namespace StepsSignal

// The files of tests/fixtures/steps, with what an independent decoder (ffmpeg) found in each.
QList<Mp3Fixture> stepsFixtures();

// Encodes seconds of the stepped tone with ffmpeg's LAME encoder into folder/name, with the
// encoder options given (for example {"-q:a", "2"}) and, when pictureKiB is not 0, a cover
// picture of about that size in an ID3v2 tag. The path written; empty when ffmpeg is not installed
// or fails.
QString makeStepsMp3(const QString& folder, const QString& name, int seconds, int rate,
                     int channels, const QStringList& encoderOptions, int pictureKiB = 0);
