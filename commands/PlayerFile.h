#pragma once

#include <QString>
#include <functional>

class cMCI;

// The file the player holds, as the jobs that may write over it see it.
class PlayerFile
{
public:
    PlayerFile(cMCI& player, std::function<void()> close);

    // The file the player opened last, without the channel's quotes; empty before any.
    QString path() const;
    // Closes the player's file when output, a file a job about to start writes, is that file.
    void letGoOf(const QString& output) const;

private:
    cMCI& player;
    std::function<void()> close;
};
