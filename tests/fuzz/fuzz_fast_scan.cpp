#include "FuzzTargets.h"
#include "UntrueFrameCount.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FastScan.h"
#include "mp3/Mp3InfoFrame.h"
#include "mp3/Mp3StreamScan.h"

namespace {

// The library's scan as the frame index takes it: its frames, its clock and where the clock
// starts.
QString differences(const Mp3FastScan& fast, const Mp3StreamScan& library)
{
    if (qint64(fast.frames.size()) != library.frameCount)
        return QStringLiteral("%1 frames against the library's %2")
            .arg(fast.frames.size())
            .arg(library.frameCount);
    for (size_t k = 0; k < fast.frames.size(); ++k) {
        if (fast.frames[k].offset != library.frameOffsets[k])
            return QStringLiteral("frame %1 at %2 against the library's %3")
                .arg(k)
                .arg(fast.frames[k].offset)
                .arg(library.frameOffsets[k]);
    }
    if (fast.lengthSamples != library.lengthSamples || fast.sampleRate != library.sampleRate ||
        fast.samplesPerFrame != library.samplesPerFrame)
        return QStringLiteral("%1 samples at %2 Hz, %3 a frame, against the library's %4 at %5 "
                              "Hz, %6 a frame")
            .arg(fast.lengthSamples)
            .arg(fast.sampleRate)
            .arg(fast.samplesPerFrame)
            .arg(library.lengthSamples)
            .arg(library.sampleRate)
            .arg(library.samplesPerFrame);
    if (fast.skippedSamples != library.skippedSamples)
        return QStringLiteral("the clock starts after %1 samples, the library's after %2")
            .arg(fast.skippedSamples)
            .arg(library.skippedSamples);
    return {};
}

// A scan stopped after a time: the first frames of the whole scan, on the same clock (unless the
// header frame counts frames that are not there), up to the frame after the one holding that time.
QString stoppedDifferences(const Mp3FastScan& stopped, const Mp3FastScan& whole, qint64 ms,
                           bool untrueCount)
{
    if (stopped.reachedEnd)
        return stopped.frames.size() == whole.frames.size() &&
                       stopped.lengthSamples == whole.lengthSamples
                   ? QString()
                   : QStringLiteral("a scan to %1 ms that reached the end differs").arg(ms);
    if (stopped.frames.size() >= whole.frames.size() ||
        (stopped.skippedSamples != whole.skippedSamples && !untrueCount))
        return QStringLiteral("a scan to %1 ms reads %2 of %3 frames, its clock starting after "
                              "%4 samples against %5")
            .arg(ms)
            .arg(stopped.frames.size())
            .arg(whole.frames.size())
            .arg(stopped.skippedSamples)
            .arg(whole.skippedSamples);
    const qint64 holding =
        ((ms * whole.sampleRate + 999) / 1000 + whole.skippedSamples) / whole.samplesPerFrame;
    if (holding + 1 >= qint64(stopped.frames.size()))
        return QStringLiteral("a scan to %1 ms stops at frame %2, before frame %3 that holds it")
            .arg(ms)
            .arg(stopped.frames.size())
            .arg(holding);
    for (size_t k = 0; k < stopped.frames.size(); ++k) {
        if (stopped.frames[k].offset != whole.frames[k].offset)
            return QStringLiteral("a scan to %1 ms finds frame %2 elsewhere").arg(ms).arg(k);
    }
    return {};
}

// The bytes with the tag CRC of a LAME extension at the start of the audio made right, so that
// the fuzzer's changes of the delay, the padding and the frame count reach the scans.
QByteArray withLameCrcMended(QByteArrayView input)
{
    QByteArray file = input.toByteArray();
    ByteWindow window{input};
    const qint64 at = findMp3Tags(window).audioStart;
    const std::optional<Mp3InfoFrame> info = parseInfoFrame(input.sliced(at));
    if (info && info->lame)
        writeBigEndian(file, at + info->lame->offset + Mp3LameExtension::tagCrcAt, 2,
                       lameTagCrc(info->bytes, info->lame->offset, LameCrcSpan::BeforeField));
    return file;
}

} // namespace

// Wherever our scan accepts a stream, the library counts the same frames at the same offsets and
// plays the same samples; a scan stopped early agrees with the whole one.
QString fuzzFastScan(QByteArrayView input)
{
    const QByteArray bytes = withLameCrcMended(input);
    ByteWindow file{QByteArrayView(bytes)};
    const Mp3TagLayout tags = findMp3Tags(file);
    const std::optional<Mp3FastScan> fast = fastScanMp3Stream(file, tags);
    if (!fast)
        return {};
    const std::optional<Mp3StreamScan> library = scanMp3Stream(file);
    if (!library)
        return QStringLiteral("the library finds no stream where our scan finds %1 frames")
            .arg(fast->frames.size());
    if (QString fault = differences(*fast, *library); !fault.isEmpty())
        return fault;
    const bool untrueCount = countsMissingFrames(bytes, qint64(fast->frames.size()));
    const qint64 lengthMs = fast->lengthSamples * 1000 / fast->sampleRate;
    for (const qint64 ms : {qint64(0), lengthMs / 3, lengthMs - 1}) {
        const std::optional<Mp3FastScan> stopped = fastScanMp3Stream(file, tags, ms);
        if (!stopped)
            return QStringLiteral("a scan to %1 ms refuses what the whole scan takes").arg(ms);
        if (QString fault = stoppedDifferences(*stopped, *fast, ms, untrueCount); !fault.isEmpty())
            return fault;
    }
    return {};
}
