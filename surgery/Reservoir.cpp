/*
 * Walks back from the frame before first, prepending payload tails until wanted bytes are gathered
 * or the frames run out.
 */
#include "surgery/Reservoir.h"

#include "mp3/Mp3SideInfo.h"

#include <algorithm>

QByteArray reservoirBefore(ByteWindow& file, const std::vector<Mp3Frame>& frames, qint64 first,
                           int wanted)
{
    QByteArray bytes;
    for (qint64 k = first - 1; k >= 0 && bytes.size() < wanted; --k) {
        const Mp3Frame& frame = frames[size_t(k)];
        const int payload = payloadOffset(frame.header());
        const qsizetype take =
            std::min<qsizetype>(qsizetype(frame.size) - payload, wanted - bytes.size());
        // A frame no longer than its payload offset gives nothing and is passed over.
        if (take > 0)
            bytes.prepend(file.copy(frame.end() - take, take));
    }
    bytes.prepend(QByteArray(wanted - bytes.size(), '\0'));
    return bytes;
}
