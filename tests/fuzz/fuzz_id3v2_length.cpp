#include "FuzzTargets.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Length.h"
#include "mp3/Mp3Tags.h"

// The bytes as an ID3v2 tag whose length frame is set: a tag that is rewritten is still one
// ID3v2 tag, whole, that tells its own size, and setting the same length again changes nothing.
QString fuzzId3v2Length(QByteArrayView input)
{
    constexpr qint64 ms = 123456;
    const std::optional<QByteArray> rewritten = withLengthFrame(input, ms);
    if (!rewritten)
        return {};
    ByteWindow window{QByteArrayView(*rewritten)};
    const Mp3TagLayout tags = findMp3Tags(window);
    if (tags.leading.size() != 1 || tags.leading.front().size != rewritten->size() ||
        !tags.trailing.isEmpty())
        return QStringLiteral("the rewritten tag of %1 bytes does not tell its own size")
            .arg(rewritten->size());
    if (rewritten->size() < input.size())
        return QStringLiteral("the tag shrank from %1 to %2 bytes")
            .arg(input.size())
            .arg(rewritten->size());
    if (withLengthFrame(*rewritten, ms) != rewritten)
        return QStringLiteral("setting the length a second time changed the tag");
    if (!rewritten->contains(QByteArray::number(ms)))
        return QStringLiteral("the length is nowhere in the tag");
    return {};
}
