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
    // Of the parts a divide into count parts writes to folder, the one that may be the player's
    // file: the part of the number in its name, when the divide writes that part.
    QString partIn(const QString& folder, double count) const;

private:
    cMCI& player;
    std::function<void()> close;
};

// The number of the part that a file of this name is, as the divide panel names parts; 0 for none.
qint64 partNumberOf(const QString& fileName);
