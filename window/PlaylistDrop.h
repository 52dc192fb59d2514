#pragma once

#include <QObject>
#include <QStringList>

class Playlist;
class QListWidget;
class QMimeData;

// MP3 files dragged from a file manager onto the playlist are added as the add command adds
// them. The list takes a drag only when it carries at least one MP3 file; anything else in it
// (other files, folders, web addresses) is left out.
class PlaylistDrop : public QObject
{
    Q_OBJECT

public:
    PlaylistDrop(Playlist& playlist, QListWidget* lstPlayList, QObject* parent = nullptr);

    // The existing local MP3 files named in data, in their order.
    static QStringList mp3Files(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Playlist& m_playlist;
};
