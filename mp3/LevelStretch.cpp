#include "mp3/LevelStretch.h"

#include "mp3/ByteWindowSource.h"
#include "mp3/DecodeWarmUp.h"
#include "mp3/FrameLevels.h"
#include "mp3/Mp3FrameIndex.h"

StretchEnd decodeLevelStretch(ByteWindow& window, const Mp3FrameIndex& index, qsizetype first,
                              qsizetype end, FrameLevels& levels,
                              const std::function<bool(qsizetype levelled)>& keepOn)
{
    // From the first frame, the file is read from its start: its tags and header frame tell the
    // decoder what to trim.
    const qsizetype from = warmUpFrame(index, first);
    ByteWindowSource source(window, from == 0 ? 0 : index.frames()[size_t(from)].offset);
    const std::unique_ptr<Mpg123Stream> stream = Mpg123Stream::open(source);
    const std::optional<Mpg123Stream::Format> format = stream ? stream->format() : std::nullopt;
    if (!format || !stream->decodeAs16Bit(*format)) {
        source.throwReadError();
        return StretchEnd::Undecodable;
    }
    qsizetype next = first;
    while (next < end) {
        if (!keepOn(next))
            return StretchEnd::Stopped;
        const std::optional<Mpg123Stream::DecodedFrame> frame = stream->decodeFrame();
        const qsizetype number = frame ? from + qsizetype(frame->number) : end;
        if (number >= end)
            break;
        if (number < next) // warming up
            continue;
        // A frame the decoder skipped plays as nothing.
        for (; next < number; ++next)
            levels.setPeak(next, 0);
        levels.setPeak(next++, peakOf(frame->samples, frame->count));
    }
    source.throwReadError();
    // The player plays nothing for frames the decoder finds no audio in.
    for (; next < end; ++next)
        levels.setPeak(next, 0);
    return StretchEnd::Levelled;
}
