#pragma once

#include "FolderSnapshot.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// The folder a random run works in: small MP3 files to play, cut, divide and join, folders to
// divide into, and the wrong things a user can pick (a missing file, a folder named like an MP3
// file, a text file and an empty file named .mp3, a folder that does not exist). Whatever is not
// the output of a job must come out of the run as it went in.
class MonkeyScratch
{
public:
    MonkeyScratch();

    bool isValid() const { return m_before.has_value(); }
    QString path(const QString& relative) const;

    // What the pickers may answer, as paths; the choices are fixed, the files behind them change.
    QStringList musicFiles() const; // MP3 files, some of them with odd names
    QStringList otherFiles() const; // parts and cuts (missing until a job writes them), wrong ones
    QStringList openChoices() const { return musicFiles() + otherFiles(); }
    QStringList saveChoices() const;   // cut targets, good and bad
    QStringList folderChoices() const; // divide folders, good and bad

    // A job may write path: it is left out of the comparison.
    void expectOutput(const QString& path);
    // How the folder differs from how it began, outside the expected outputs, as
    // FolderSnapshot::changesTo() names the differences.
    QStringList unexpectedChanges() const;

private:
    QStringList paths(const QStringList& relatives) const;

    QTemporaryDir m_dir;
    std::optional<FolderSnapshot> m_before;
    QSet<QString> m_outputs; // relative to the folder
};
