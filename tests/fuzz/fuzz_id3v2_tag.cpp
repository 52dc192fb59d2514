#include "FuzzTargets.h"
#include "mp3/Id3v2Tag.h"

namespace {

bool sameFrames(const Id3v2Tag& one, const Id3v2Tag& other)
{
    if (one.major() != other.major() || one.frames().size() != other.frames().size())
        return false;
    for (qsizetype i = 0; i < one.frames().size(); ++i) {
        const Id3v2Frame& a = one.frames()[i];
        const Id3v2Frame& b = other.frames()[i];
        if (a.id != b.id || a.flags != b.flags || a.content != b.content)
            return false;
    }
    return true;
}

} // namespace

// The bytes as an ID3v2 tag taken apart: a tag that is, written anew, reads back with the same
// frames and is written the same again.
QString fuzzId3v2Tag(QByteArrayView input)
{
    const std::optional<Id3v2Tag> parsed = Id3v2Tag::parse(input);
    if (!parsed)
        return {};
    const QByteArray written = parsed->bytes();
    const std::optional<Id3v2Tag> reread = Id3v2Tag::parse(written);
    if (!reread)
        return QStringLiteral("the tag written anew (%1 bytes) cannot be read").arg(written.size());
    if (!sameFrames(*parsed, *reread))
        return QStringLiteral("the tag written anew reads back with other frames");
    if (reread->bytes() != written)
        return QStringLiteral("writing the tag a second time changed it");
    return {};
}
