// Prints, for a jingle inserted at several places into music-like files (tests/support/
// EdgeSources: CBR 128 joint stereo and VBR V2 at 44.1 kHz), ours against the same frames laid
// end to end, as tools that join MP3 frames without re-encoding write them:
//   join_seam_glitch_ms            the longest stretch after a seam in which the result's decode
//                                  differs from the file's own by more than -40 dB of that file's
//                                  level (goal: at most 26.1, the two granules where the files'
//                                  overlaps meet)
//   frames_end_to_end_glitch_ms    the same for the frames laid end to end
//   join_seam_silence_ms           the jingle's encoder delay and padding, which stay inside the
//                                  result: no header can trim the middle of a stream
// Every decode is ffmpeg's.
#include "BenchSupport.h"
#include "EdgeSources.h"
#include "SeamGlitch.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/Join.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace {

constexpr double insertTimes[] = {0.7, 1.913, 2.61, 4.35, 5.2};
// How far after a seam a difference is looked for.
constexpr qint64 lookSamples = 44100 / 2;

class NoProgress : public ProgressSink
{
public:
    float value() const override { return 0; }
    void setValue(float) override {}
};

// The longest glitch after either seam of a join whose file 2 starts at raw sample head.
qint64 longestGlitch(const QString& joined, const RawTrack& one, const RawTrack& two, qint64 head,
                     qint64 twoSamples)
{
    const RawTrack result = rawTrackOf(joined);
    return std::max(glitchSamples(result, head, two, 0, lookSamples),
                    glitchSamples(result, head + twoSamples, one, head, lookSamples));
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QList<EdgeSources::Source> sources = EdgeSources::write(dir.path());
    const QString jingle = EdgeSources::writeJingle(dir.path(), {"-b", "128"});
    const Mp3FrameIndex jingleIndex = Mp3FrameIndex::ofFile(jingle);
    const qint64 perFrame = jingleIndex.samplesPerFrame();
    const qint64 jingleSamples = qint64(jingleIndex.frames().size()) * perFrame;
    const RawTrack two = rawTrackOf(jingle);
    const QByteArray jingleAudio =
        ByteWindow(jingle).copy(jingleIndex.headerFrame()->end(),
                                jingleIndex.tags().audioEnd - jingleIndex.headerFrame()->end());

    qint64 ours = 0;
    qint64 endToEnd = 0;
    for (const EdgeSources::Source& source : sources) {
        if (source.name != "CBR 128 joint stereo" && source.name != "VBR V2")
            continue;
        const RawTrack one = rawTrackOf(source.path);
        const AudioTimes times(source.path, 0);
        const std::vector<Mp3Frame>& frames = times.index().frames();
        for (const double seconds : insertTimes) {
            const QString joined = dir.filePath("joined.mp3");
            QFile::remove(joined);
            QFile::copy(source.path, joined);
            NoProgress bar;
            Join(joined, jingle, {JoinMode::Middle, seconds, times.index().lengthMs() / 1000}, bar);

            const qint64 at = times.bytesBefore(seconds);
            const qint64 head = std::lower_bound(frames.begin(), frames.end(), at,
                                                 [](const Mp3Frame& frame, qint64 offset) {
                                                     return frame.offset < offset;
                                                 }) -
                                frames.begin();
            const QByteArray file1 = ByteWindow(source.path).copy(0, times.fileSize());
            const QString laid = dir.filePath("laid.mp3");
            QFile out(laid);
            if (!out.open(QIODevice::WriteOnly))
                stopBenchmark("cannot write " + laid);
            out.write(file1.first(at) + jingleAudio + file1.sliced(at));
            out.close();

            ours = std::max(ours, longestGlitch(joined, one, two, head * perFrame, jingleSamples));
            endToEnd =
                std::max(endToEnd, longestGlitch(laid, one, two, head * perFrame, jingleSamples));
        }
    }
    const double msPerSample = 1000.0 / jingleIndex.sampleRate();
    printFigure("join_seam_glitch_ms", double(ours) * msPerSample);
    printFigure("frames_end_to_end_glitch_ms", double(endToEnd) * msPerSample);
    printFigure("join_seam_silence_ms",
                double(jingleSamples - jingleIndex.lengthSamples()) * msPerSample);
    return 0;
}
