/*
 * Rewrites a tag so that its length frame tells a new time. The body is walked frame by frame,
 * copying all but the length frames as stored, and then padding, header and footer are made to fit
 * the result. A size that does not fit, or no length frame, gives nothing.
 */
#include "mp3/Id3v2Length.h"

#include "mp3/Id3v2Bytes.h"

using namespace id3v2;

namespace {

QByteArray lengthFrame(int major, qint64 ms)
{
    // The leading zero byte names the text encoding, so 180000 makes 7 bytes of content.
    const QByteArray content = QByteArray(1, '\0') + QByteArray::number(ms); // ISO-8859-1
    return frameHeader(major, major == 2 ? "TLE" : "TLEN", quint32(content.size())) + content;
}

} // namespace

std::optional<QByteArray> withLengthFrame(QByteArrayView tag, qint64 ms)
{
    const std::optional<Body> parsed = bodyOf(tag);
    if (!parsed)
        return std::nullopt;
    const int major = parsed->major;
    const QByteArrayView body = parsed->frames();
    // The size as stored, before resynchronising, to be compared with the new body once that is in
    // its stored form too.
    const qsizetype stated = qsizetype(synchsafe(tag, 6));

    qsizetype at = 0;
    if (major >= 3 && (parsed->flags & ExtendedHeaderFlag)) {
        const std::optional<qsizetype> extended = extendedHeaderBytes(body, major);
        if (!extended)
            return std::nullopt;
        at = *extended;
    }
    const FrameLayout layout = frameLayout(major);
    // The extended header is left out: its CRC and padding size told of the old frames.
    QByteArray frames;
    bool found = false;
    // A zero byte where an id would start marks the padding.
    while (at + layout.headerBytes <= body.size() && body[at] != '\0') {
        const qsizetype size = layout.headerBytes + qsizetype(frameContentBytes(body, at, major));
        if (size > body.size() - at)
            return std::nullopt;
        const QByteArrayView id = body.sliced(at, layout.idBytes);
        const bool isLength = id == (major == 2 ? "TLE" : "TLEN");
        if (isLength)
            frames += lengthFrame(major, ms);
        else
            frames += body.sliced(at, size);
        found = found || isLength;
        at += size;
    }
    if (!found)
        return std::nullopt;

    const bool wholeTagUnsynchronised = major < 4 && (parsed->flags & UnsynchronisedFlag);
    // Comes before the padding is measured, since it can add bytes; the header keeps its flag, so
    // the body must match it.
    QByteArray newBody = wholeTagUnsynchronised ? unsynchronised(frames) : frames;
    // What followed the frames is padding: as much of it is kept as keeps the tag's size.
    if (newBody.size() < stated)
        newBody += QByteArray(stated - newBody.size(), '\0');
    QByteArray header = tag.first(HeaderBytes).toByteArray();
    // Flags and size are set before the footer is made, which repeats them from this header.
    header[5] = char(parsed->flags & ~ExtendedHeaderFlag);
    header.replace(6, 4, synchsafeBytes(quint32(newBody.size())));
    QByteArray rewritten = header + newBody;
    if (major == 4 && (parsed->flags & FooterFlag))
        rewritten += "3DI" + header.mid(3);
    return rewritten;
}
