#include "surgery/PartTags.h"

#include "mp3/ByteWindow.h"
#include "surgery/AudioTimes.h"
#include "surgery/CueSheet.h"

#include <QFileInfo>

namespace {

// A part whose source has no ID3v2 tag gets the version most players read best.
constexpr int newTagVersion = 3;

Id3v2Tag sourceTag(const AudioTimes& source)
{
    for (const Mp3Tag& tag : source.index().tags().leading) {
        if (tag.kind != Mp3TagKind::Id3v2)
            continue;
        const QByteArray bytes = ByteWindow(source.file()).copy(tag.offset, tag.size);
        if (std::optional<Id3v2Tag> parsed = Id3v2Tag::parse(bytes))
            return *parsed;
        break;
    }
    return Id3v2Tag(newTagVersion);
}

} // namespace

PartTags::PartTags(const AudioTimes& source) : m_tag(sourceTag(source))
{
    m_title = m_tag.text(Id3v2Text::Title);
    if (m_title.isEmpty())
        m_title = QFileInfo(source.file()).completeBaseName();
}

QByteArray PartTags::tagOf(int part, int parts, qint64 lengthMs, const CueTrack* track) const
{
    Id3v2Tag tag = m_tag;
    const QString number = QStringLiteral("%1/%2").arg(part).arg(parts);
    tag.setText(Id3v2Text::Track, number);
    tag.setText(Id3v2Text::Title, track && !track->title.isEmpty()
                                      ? track->title
                                      : QStringLiteral("%1 (%2)").arg(m_title, number));
    if (track && !track->performer.isEmpty())
        tag.setText(Id3v2Text::Performer, track->performer);
    tag.setText(Id3v2Text::Length, QString::number(lengthMs));
    return tag.bytes();
}
