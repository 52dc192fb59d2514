#pragma once

#include <QString>

// What one run of the command-line tool is asked to do.
enum class CliCommand
{
    Help,
    Version,
    Cut,
    Divide,
    Join,
};

// Where the join puts file 2.
enum class JoinPlace
{
    Start,
    End,
    Time,
};

struct CliRequest
{
    CliCommand command = CliCommand::Help;
    // cut: the source and the new file; divide: the source and the parts' folder; join: file 1,
    // which receives the result, and file 2.
    QString first;
    QString second;
    double from = 0; // cut, in seconds
    double to = 0;
    int parts = 0; // divide
    JoinPlace place = JoinPlace::End;
    double at = 0; // join at a time, in seconds
    bool quiet = false;
    bool replace = false; // files that no trash can take may be replaced
};
