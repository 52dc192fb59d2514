#pragma once

#include "mp3/Mp3Analysis.h"

#include <QString>
#include <optional>

// A file as the player opened it: its path, and the file itself as the system knew it then.
// Playing an entry whose file is this one, unchanged, plays the same file on.
struct OpenedFile
{
    QString path;
    std::optional<FileIdentity> identity; // none for a file that cannot be read

    static OpenedFile of(const QString& path);
    bool operator==(const OpenedFile&) const = default;
};
