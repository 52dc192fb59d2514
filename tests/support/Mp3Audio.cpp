/*
 * Cuts the audio out of a file at the offsets its frame index reports.
 */
#include "Mp3Audio.h"

#include "mp3/Mp3FrameIndex.h"

QByteArray joinedAudioOf(const QByteArray& file)
{
    const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
    if (!index.isMp3())
        return file;
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    // Without a header frame the audio begins where the leading tags end.
    const qint64 begin = header ? header->end() : index.tags().audioStart;
    return file.mid(begin, index.tags().audioEnd - begin);
}
