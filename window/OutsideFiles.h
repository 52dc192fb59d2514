#pragma once

#include <QStringList>

class Playlist;
class QWidget;
class UserPrompts;

// Files named from outside the window: on the command line, or by a later start that hands its
// files to the running window.

// Each name as an absolute path; a relative one is taken from currentFolder, as a shell takes it.
QStringList absolutePaths(const QStringList& names, const QString& currentFolder);

// Why the file cannot join the playlist ("no such file", "a folder", ...); empty when it can.
QString refusalReason(const QString& path);

// Adds the files that can be read to the playlist, as the add command adds them, and shows one
// message that names each of the others with the reason.
void addOutsideFiles(Playlist& playlist, UserPrompts& prompts, QWidget* owner,
                     const QStringList& paths);
