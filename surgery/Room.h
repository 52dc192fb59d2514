#pragma once

#include <QString>
#include <vector>

class ChunkFiles;

// One file a copy is about to write: where it goes, the folder it is written in (the one its
// target lies in, past any link) and the bytes it will hold.
struct NeededRoom
{
    QString target;
    QString folder;
    qint64 bytes = 0;
};

// Refuses a copy whose files cannot fit on their volumes, before anything is written, with the
// error of a full disk. Every file counts whole: the file it replaces stays on the volume, in the
// trash. A volume whose free space cannot be told is let be; the copy then meets what it meets.
void requireRoom(const std::vector<NeededRoom>& outputs, const ChunkFiles& files);

// The message of a refusal. Sizes are in MB of 1,000,000 bytes, as disks are sold and file
// managers show them: what is needed rounded up, what is free rounded down, so that the two never
// read the same.
QString noRoomText(const QString& output, qint64 needed, qint64 free);
