/*
 * Builds a script of words and pauses, has espeak-ng speak it into a WAV file, and has ffmpeg
 * encode that as MP3. Either program failing ends the work with an empty path.
 */
#include "SpeechLikeMp3.h"

#include "RunFfmpeg.h"

#include <QProcess>
#include <QStringList>
#include <iterator>

namespace {

constexpr int Words = 420;
const char* const Vocabulary[] = {"one",  "two",  "red",   "cat",  "sun",  "map",  "pen",
                                  "box",  "tree", "hat",   "cup",  "dog",  "road", "fish",
                                  "lamp", "door", "stone", "bird", "milk", "rain"};

// SSML, so that each pause is a break of its own length, not the speaker's idea of a comma.
QString script()
{
    QString text = QStringLiteral("<speak>");
    // The 20 words come round 21 times to make 420, and the pauses of 300 ms alone add up to 126
    // s.
    for (int k = 0; k < Words; ++k)
        text += QStringLiteral("%1 <break time=\"%2ms\"/> ")
                    .arg(QString::fromLatin1(Vocabulary[k % std::size(Vocabulary)]))
                    .arg(int(SpeechLike::pauseSeconds * 1000));
    return text + QStringLiteral("</speak>");
}

} // namespace

namespace SpeechLike {

QString writeMp3(const QString& folder, const QString& name)
{
    // The WAV stays in the folder beside the MP3: name a.mp3 leaves a.mp3.wav.
    const QString wave = folder + '/' + name + ".wav";
    QProcess speaker;
    // -m makes espeak-ng read the script as SSML; without it the break tags would not act as
    // pauses.
    speaker.start("espeak-ng", {"-m", "-s", "200", "-w", wave, script()});
    if (!speaker.waitForFinished(120000) || speaker.exitStatus() != QProcess::NormalExit ||
        speaker.exitCode() != 0)
        return {};
    const QString path = folder + '/' + name;
    if (!runFfmpeg(
            {"-i", wave, "-ar", "44100", "-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k", path}))
        return {};
    return path;
}

} // namespace SpeechLike
