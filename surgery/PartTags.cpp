#include "surgery/PartTags.h"

#include "mp3/ByteWindow.h"
#include "surgery/AudioTimes.h"
#include "surgery/CueSheet.h"

#include <QFileInfo>

namespace {

// A part whose source has no ID3v2 tag gets the version most players read best.
constexpr int newTagVersion = 3;

// The first leading ID3v2 tag taken apart; nothing when it cannot be, a new tag when there is
// none.
std::optional<Id3v2Tag> sourceTag(const AudioTimes& source)
{
    for (const Mp3Tag& tag : source.index().tags().leading) {
        if (tag.kind == Mp3TagKind::Id3v2)
            return Id3v2Tag::parse(ByteWindow(source.file()).copy(tag.offset, tag.size));
    }
    return Id3v2Tag(newTagVersion);
}

void setUnlessEmpty(Id3v2Tag& tag, Id3v2Text field, const QString& text)
{
    if (!text.isEmpty())
        tag.setText(field, text);
}

void setAlbumFields(Id3v2Tag& tag, const CueSheet& sheet)
{
    setUnlessEmpty(tag, Id3v2Text::Album, sheet.title);
    setUnlessEmpty(tag, Id3v2Text::AlbumArtist, sheet.performer);
    // Before version 2.4 the date frame holds the year alone.
    setUnlessEmpty(tag, Id3v2Text::Date, tag.major() < 4 ? sheet.date.left(4) : sheet.date);
    setUnlessEmpty(tag, Id3v2Text::Genre, sheet.genre);
}

} // namespace

PartTags::PartTags(const AudioTimes& source) : m_tag(newTagVersion)
{
    if (std::optional<Id3v2Tag> tag = sourceTag(source))
        m_tag = std::move(*tag);
    else
        m_sourceTagUnread = true;
    m_title = m_tag.text(Id3v2Text::Title);
    if (m_title.isEmpty())
        m_title = QFileInfo(source.file()).completeBaseName();
}

QByteArray PartTags::tagOf(int part, int parts, qint64 lengthMs, const CueSheet* sheet) const
{
    Id3v2Tag tag = m_tag;
    const CueTrack* track = sheet ? &sheet->tracks[part - 1] : nullptr;
    const QString number = QStringLiteral("%1/%2").arg(part).arg(parts);
    tag.setText(Id3v2Text::Track, number);
    tag.setText(Id3v2Text::Title, track && !track->title.isEmpty()
                                      ? track->title
                                      : QStringLiteral("%1 (%2)").arg(m_title, number));
    if (track && !track->performer.isEmpty())
        tag.setText(Id3v2Text::Performer, track->performer);
    if (sheet)
        setAlbumFields(tag, *sheet);
    tag.setText(Id3v2Text::Length, QString::number(lengthMs));
    return tag.bytes();
}
