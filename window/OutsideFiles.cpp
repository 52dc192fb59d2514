#include "window/OutsideFiles.h"

#include "dialogs/UserPrompts.h"
#include "window/Playlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList absolutePaths(const QStringList& names, const QString& currentFolder)
{
    // No cleaning of ".." here: after a symbolic link it names another folder than the text says.
    const QDir folder(currentFolder);
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder.absoluteFilePath(name));
    return paths;
}

QString refusalReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("a folder, not a file");
    // A pipe or a device would block or never end; the add command's picker offers neither.
    if (!info.isFile())
        return QStringLiteral("not a plain file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    return {};
}

void addOutsideFiles(Playlist& playlist, UserPrompts& prompts, QWidget* owner,
                     const QStringList& paths)
{
    QStringList readable;
    QStringList refusals;
    for (const QString& path : paths) {
        const QString reason = refusalReason(path);
        if (reason.isEmpty())
            readable.append(path);
        else
            refusals.append(path + ": " + reason);
    }
    // Nothing added moves nothing: the current entry stays, as after a cancelled add.
    if (!readable.isEmpty())
        playlist.addFiles(readable);
    if (!refusals.isEmpty())
        prompts.showMessage(owner,
                            "These files were not added to the playlist:\n" + refusals.join(u'\n'),
                            "Error", MessageIcon::Error);
}
