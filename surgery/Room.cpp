/*
 * Sums the bytes of the planned outputs per volume, keyed by device number, then compares each sum
 * with that volume's free space and throws at the first shortfall.
 */
#include "surgery/Room.h"

#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <sys/stat.h>

namespace {

constexpr qint64 Megabyte = 1000000;

// The files that one volume takes.
struct Volume
{
    QString folder;
    QString name; // the one target, or the folder of several
    qint64 bytes = 0;
    int count = 0;
};

} // namespace

QString noRoomText(const QString& output, qint64 needed, qint64 free)
{
    // Adding Megabyte - 1 before dividing rounds up: 1,500,000 needed and 1,400,000 free read as 2
    // MB and 1 MB.
    return QStringLiteral("Not enough space on the disk for \"%1\": it needs %2 MB and %3 MB are "
                          "free.")
        .arg(output)
        .arg((needed + Megabyte - 1) / Megabyte)
        .arg(free / Megabyte);
}

void requireRoom(const std::vector<NeededRoom>& outputs, const ChunkFiles& files)
{
    std::map<dev_t, Volume> volumes;
    for (const NeededRoom& output : outputs) {
        struct stat folder;
        if (::stat(QFile::encodeName(output.folder).constData(), &folder) != 0)
            continue; // the copy reports the folder itself
        Volume& volume = volumes[folder.st_dev];
        volume.folder = output.folder;
        // A lone output is named itself; from the second on, the latest target's folder stands for
        // them.
        volume.name = ++volume.count == 1 ? output.target : QFileInfo(output.target).path();
        volume.bytes += output.bytes;
    }
    for (const auto& [device, volume] : volumes) {
        const qint64 free = files.freeBytes(volume.folder);
        // A negative free skips the check; needing exactly what is free passes.
        if (free >= 0 && volume.bytes > free)
            throw SurgeryError(SurgeryError::DiskFull, noRoomText(volume.name, volume.bytes, free));
    }
}
