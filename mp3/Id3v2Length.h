#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// An ID3v2 tag (versions 2.2, 2.3 and 2.4, header to footer) with its length frame, TLEN (TLE in
// version 2.2), telling ms milliseconds; every other frame and the padding stay as they are. The
// tag grows into its padding where it can, so that its size stays. Nothing when the tag cannot be
// taken apart (compressed, encrypted, a CRC that would no longer hold, sizes that do not add up)
// or holds no length frame: the caller keeps such a tag as it is.
std::optional<QByteArray> withLengthFrame(QByteArrayView tag, qint64 ms);
