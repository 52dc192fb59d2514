#include "window/PlaylistDrop.h"

#include "window/Playlist.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

PlaylistDrop::PlaylistDrop(Playlist& playlist, QListWidget* lstPlayList, QObject* parent)
    : QObject(parent), m_playlist(playlist)
{
    // Drags arrive at the list's viewport; the filter answers them before the list's own
    // handling, which would move entries about.
    lstPlayList->viewport()->setAcceptDrops(true);
    lstPlayList->viewport()->installEventFilter(this);
}

QStringList PlaylistDrop::mp3Files(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // Only what the add command's picker could return: an existing file, not a folder.
        if (info.isFile() && info.suffix().compare(u"mp3", Qt::CaseInsensitive) == 0)
            files.append(path);
    }
    return files;
}

namespace {

// Takes a drag that offers a copy of at least one MP3 file. The files are only read, so the drop
// always asks for a copy: a source offered a move would otherwise delete the user's files.
bool takeCopy(QDropEvent* drag)
{
    const bool wanted = drag->possibleActions().testFlag(Qt::CopyAction) &&
                        !PlaylistDrop::mp3Files(drag->mimeData()).isEmpty();
    if (wanted) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
    } else {
        drag->ignore();
    }
    return wanted;
}

} // namespace

bool PlaylistDrop::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        takeCopy(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (takeCopy(drop))
            m_playlist.addFiles(mp3Files(drop->mimeData()));
        return true;
    }
    default:
        return false;
    }
}
