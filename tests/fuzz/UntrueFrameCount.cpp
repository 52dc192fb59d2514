/*
 * Reads the header frame where the leading tags end and compares its count with the frames found;
 * no header frame or no count gives false.
 */
#include "UntrueFrameCount.h"

#include "mp3/ByteWindow.h"
#include "mp3/Mp3InfoFrame.h"
#include "mp3/Mp3Tags.h"

bool countsMissingFrames(QByteArrayView file, qint64 framesFound)
{
    ByteWindow window{file};
    const qint64 audioStart = findMp3Tags(window).audioStart;
    const std::optional<Mp3InfoFrame> info = parseInfoFrame(file.sliced(audioStart));
    const std::optional<quint32> counted = info ? info->frameCount() : std::nullopt;
    return counted && qint64(*counted) > framesFound;
}
