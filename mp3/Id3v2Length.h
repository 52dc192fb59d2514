#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// An ID3v2 tag (versions 2.2, 2.3 and 2.4, header to footer) with its length frame, TLEN (TLE in
// version 2.2), telling ms milliseconds; every other frame and the padding stay as they are. The
// tag grows into its padding where it can, so that its size stays. Nothing when the tag cannot be
// taken apart (sizes that do not add up) or holds no length frame: the caller keeps such a tag as
// it is. An extended header is left out, with the CRC and padding size it told of the old frames.
std::optional<QByteArray> withLengthFrame(QByteArrayView tag, qint64 ms);
