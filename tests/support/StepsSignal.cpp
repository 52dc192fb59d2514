/*
 * Makes a tone that climbs by a fixed step each second, and tells from decoded audio which second
 * a stretch came from. The generator and the reader share baseHz and stepHz, so the two stay in
 * step when either is changed here. Reading back tries the tone of each candidate second and takes
 * the strongest.
 */
#include "StepsSignal.h"

#include "RunFfmpeg.h"

#include <QStandardPaths>
#include <cmath>
#include <numbers>

namespace {

constexpr double baseHz = 300;
constexpr double stepHz = 60;
constexpr double silentRms = 100;

// The signal's power at frequency over the stretch (Goertzel), the stretch faded in and out so
// that the tones beside it leak little.
double powerAt(const DecodedAudio& audio, qint64 from, qint64 count, double frequency)
{
    // Goertzel's recurrence needs just this one factor and the last two values to measure a single
    // frequency.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / audio.rate);
    double previous = 0;
    double beforePrevious = 0;
    for (qint64 n = 0; n < count; ++n) {
        // The window is 0 at both ends and divides by count - 1, so count must be at least 2;
        // secondAt sees to that.
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (count - 1));
        const double value =
            audio.mono(from + n) * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = value;
    }
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

} // namespace

double StepsSignal::frequencyOfSecond(int second)
{
    return baseHz + stepHz * second;
}

int StepsSignal::secondAt(const DecodedAudio& audio, qint64 from, qint64 count, int lastSecond)
{
    double energy = 0;
    for (qint64 n = 0; n < count; ++n)
        energy += audio.mono(from + n) * audio.mono(from + n);
    // The count is tested first, which also keeps the division from meeting a zero.
    if (count < 2 || std::sqrt(energy / count) < silentRms)
        return -1;
    int strongest = 0;
    double strongestPower = -1;
    for (int second = 0; second <= lastSecond; ++second) {
        const double power = powerAt(audio, from, count, frequencyOfSecond(second));
        // A tie keeps the earlier second, and the start at -1 lets second 0 win even with no
        // power.
        if (power > strongestPower) {
            strongest = second;
            strongestPower = power;
        }
    }
    return strongest;
}

QList<Mp3Fixture> stepsFixtures()
{
    return mp3FixturesListedIn(QStringLiteral("steps/steps.txt"));
}

QString makeStepsMp3(const QString& folder, const QString& name, int seconds, int rate,
                     int channels, const QStringList& encoderOptions, int pictureKiB)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return {};
    // The same signal as scripts/make-fixtures writes.
    const QString tone =
        QStringLiteral("0.5*sin(2*PI*(%1*t+%2*(floor(t)*(t-floor(t))+floor(t)*(floor(t)-1)/2)))")
            .arg(baseHz)
            .arg(stepHz);
    // aevalsrc takes one expression per channel, parted by a bar.
    const QString layout = channels == 2 ? tone + u'|' + tone : tone;
    QStringList arguments{
        "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(layout).arg(rate).arg(seconds)};
    if (pictureKiB > 0) {
        // Noise, so that the picture compresses badly and ends up about as large as asked.
        const QString picture = folder + QStringLiteral("/cover.jpg");
        // Rounded down to a multiple of 8: for 100 KiB the root of 140000 is about 374, which
        // gives a side of 368.
        const int side = int(std::sqrt(pictureKiB * 1400.0) / 8) * 8;
        const QString noise =
            QStringLiteral("nullsrc=s=%1x%1,geq=lum='random(1)*255':cb=128:cr=128").arg(side);
        if (!runFfmpeg({"-f", "lavfi", "-i", noise, "-frames:v", "1", "-q:v", "2", picture}))
            return {};
        arguments << "-i" << picture << "-map"
                  << "0:a"
                  << "-map"
                  << "1:v"
                  << "-c:v"
                  << "copy"
                  << "-id3v2_version"
                  << "3"
                  << "-metadata:s:v"
                  << "comment=Cover (front)";
    } else {
        arguments << "-map"
                  << "0:a";
    }
    const QString path = folder + u'/' + name;
    arguments << encoderOptions << "-c:a"
              << "libmp3lame" << path;
    return runFfmpeg(arguments) ? path : QString();
}
