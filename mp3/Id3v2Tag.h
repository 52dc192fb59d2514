#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// One frame of an ID3v2 tag as it is stored: its id, its two flag bytes (none in version 2.2) and
// its content, so that a frame this program does not know (a picture, a chapter) is written back
// as it was read.
struct Id3v2Frame
{
    QByteArray id;
    QByteArray flags;
    QByteArray content;
};

// The text frames a part's tag sets, by their meaning; each version has its own id for them.
enum class Id3v2Text
{
    Title,
    Track,
    Length,
    Performer,
    Album,
    AlbumArtist,
    Genre,
    Date, // the year alone before version 2.4
};

// An ID3v2 tag of version 2.2, 2.3 or 2.4 taken apart into its frames, to set text frames and
// write it anew. The tag written holds the frames in order, with no unsynchronisation, extended
// header, footer or padding: what those told of the old bytes no longer holds.
class Id3v2Tag
{
public:
    // An empty tag of version 2.major.
    explicit Id3v2Tag(int major);
    // Nothing when the bytes (header to footer) are no tag that can be taken apart: another
    // version, compressed, sizes that do not add up.
    static std::optional<Id3v2Tag> parse(QByteArrayView tag);

    int major() const { return m_major; }
    const QList<Id3v2Frame>& frames() const { return m_frames; }

    // The first value of the frame, empty where there is none or its content is stored
    // compressed or encrypted.
    QString text(Id3v2Text field) const;
    // Replaces every such frame by one that holds text, in the version's Unicode encoding
    // (UTF-16 with a byte order mark before 2.4, UTF-8 in 2.4), where the first one stood; at the
    // end where there was none.
    void setText(Id3v2Text field, const QString& text);

    QByteArray bytes() const;

private:
    QByteArray idOf(Id3v2Text field) const;

    int m_major;
    QList<Id3v2Frame> m_frames;
};
