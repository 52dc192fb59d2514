#include "commands/PlayerFile.h"

#include "base/SameFile.h"
#include "playback/cMCI.h"

PlayerFile::PlayerFile(cMCI& player, std::function<void()> close)
    : player(player), close(std::move(close))
{
}

QString PlayerFile::path() const
{
    const QString quoted = player.FileName();
    return quoted.mid(1, quoted.size() - 2);
}

void PlayerFile::letGoOf(const QString& output) const
{
    // A file the player holds that a job writes over would pair the new bytes with the old play
    // length and an old mark.
    const QString held = path();
    if (!held.isEmpty() && !output.isEmpty() && sameFile(output, held))
        close();
}
