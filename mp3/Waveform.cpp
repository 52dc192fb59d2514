#include "mp3/Waveform.h"

#include "mp3/ByteWindow.h"
#include "mp3/ByteWindowSource.h"
#include "mp3/DecodeWarmUp.h"
#include "mp3/Mp3FrameIndex.h"

#include <algorithm>
#include <climits>

namespace {

constexpr float fullScale = 32768.f;

// The lowest and highest value in each column of a span, taking the samples in order along it.
class ColumnExtremes
{
public:
    ColumnExtremes(qint64 firstSample, qint64 endSample, int columns)
        : m_first(firstSample), m_span(std::max<qint64>(endSample - firstSample, 0)),
          m_low(size_t(columns), INT_MAX), m_high(size_t(columns), INT_MIN)
    {
    }

    // The interleaved values of `samples` samples from sample `at` on, all within the span and
    // after those taken before.
    void take(qint64 at, const std::int16_t* values, qint64 samples, int channels)
    {
        while (samples > 0) {
            while (columnStart(m_column + 1) <= at)
                ++m_column;
            const qint64 inColumn = std::min(samples, columnStart(m_column + 1) - at);
            const std::int16_t* end = values + inColumn * channels;
            int low = m_low[size_t(m_column)];
            int high = m_high[size_t(m_column)];
            for (const std::int16_t* value = values; value < end; ++value) {
                low = std::min<int>(low, *value);
                high = std::max<int>(high, *value);
            }
            m_low[size_t(m_column)] = low;
            m_high[size_t(m_column)] = high;
            at += inColumn;
            values = end;
            samples -= inColumn;
        }
    }

    // A column that took no sample is flat.
    std::vector<WaveformColumn> columns() const
    {
        std::vector<WaveformColumn> columns(m_low.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            if (m_low[c] <= m_high[c])
                columns[c] = {float(m_low[c]) / fullScale, float(m_high[c]) / fullScale};
        }
        return columns;
    }

private:
    qint64 columnStart(int column) const
    {
        return m_first + m_span * column / qint64(m_low.size());
    }

    const qint64 m_first;
    const qint64 m_span;
    int m_column = 0; // the column of the last sample taken
    std::vector<int> m_low;
    std::vector<int> m_high;
};

// Decodes the samples [first, end) of the player's clock, all within the audio, into columns.
// The decoder reads the file from a few frames before the span and never sees its leading tags or
// header frame, so it trims nothing: every frame decodes whole, and frame k's samples start at
// k * samplesPerFrame - skippedSamples on the player's clock, the first frame's too.
void decodeSpan(const QString& path, const Mp3FrameIndex& index, qint64 first, qint64 end,
                ColumnExtremes& columns)
{
    const std::vector<Mp3Frame>& frames = index.frames();
    const qsizetype firstFrame = index.frameAtSample(first);
    const qsizetype lastFrame = index.frameAtSample(end - 1);
    const qsizetype from = warmUpFrame(index, firstFrame);
    ByteWindow file(path);
    ByteWindowSource source(file, frames[size_t(from)].offset);
    const std::unique_ptr<Mpg123Stream> stream = Mpg123Stream::open(source);
    const std::optional<Mpg123Stream::Format> format = stream ? stream->format() : std::nullopt;
    // Where the decoder finds no audio the player plays none: the columns stay flat.
    if (!format || !stream->decodeAs16Bit(*format)) {
        source.throwReadError();
        return;
    }
    while (const std::optional<Mpg123Stream::DecodedFrame> frame = stream->decodeFrame()) {
        const qsizetype number = from + qsizetype(frame->number);
        if (number > lastFrame)
            break;
        const qint64 frameStart = qint64(number) * index.samplesPerFrame() - index.skippedSamples();
        const qint64 taken = std::max(first, frameStart);
        const qint64 takenEnd = std::min(end, frameStart + frame->count / format->channels);
        if (taken < takenEnd)
            columns.take(taken, frame->samples + (taken - frameStart) * format->channels,
                         takenEnd - taken, format->channels);
    }
    source.throwReadError();
}

} // namespace

std::vector<WaveformColumn> decodeWaveform(const QString& path, const Mp3FrameIndex& index,
                                           qint64 firstSample, qint64 endSample, int columns)
{
    if (columns <= 0)
        return {};
    ColumnExtremes extremes(firstSample, endSample, columns);
    const qint64 audioFirst = std::max<qint64>(firstSample, 0);
    const qint64 audioEnd = std::min(endSample, index.lengthSamples());
    if (index.isMp3() && audioFirst < audioEnd)
        decodeSpan(path, index, audioFirst, audioEnd, extremes);
    return extremes.columns();
}
