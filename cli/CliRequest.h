#pragma once

#include "surgery/Divide.h"

#include <QString>
#include <optional>
#include <vector>

// What one run of the command-line tool is asked to do.
enum class CliCommand
{
    Help,
    Version,
    Cut,
    Divide,
    Join,
    Remove,
    Restore,
};

// Where the join puts file 2.
enum class JoinPlace
{
    Start,
    End,
    Time,
};

// A range to remove, in seconds: from up to to.
struct SecondsRange
{
    double from = 0;
    double to = 0;
};

struct CliRequest
{
    CliCommand command = CliCommand::Help;
    // cut and remove: the source and the new file; divide: the source and the parts' folder;
    // join: file 1, which receives the result, and file 2; restore: the file alone.
    QString first;
    QString second;
    double from = 0; // cut, in seconds
    double to = 0;
    bool snap = false; // each edge moved to the quietest frame within half a second
    // cut and divide: edges at the frames that hold the times, parts that together hold every
    // byte of the source, instead of edges at the samples
    bool keepFrames = false;
    // divide: its mode, and what that mode and the options with it need
    DivideMode divideMode = DivideMode::EqualParts;
    int parts = 0;
    double length = 0; // in seconds
    PauseRule pauses;
    QString cueSheet;
    std::optional<double> nearPause; // in seconds
    bool tagParts = true;
    QString partName; // empty for the way's own
    JoinPlace place = JoinPlace::End;
    double at = 0; // join at a time, in seconds
    // remove: the ranges given one by one, and a label list of more
    std::vector<SecondsRange> ranges;
    QString rangesFile;
    bool quiet = false;
    bool replace = false; // files that no trash can take may be replaced
};
