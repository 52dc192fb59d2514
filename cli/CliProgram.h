#pragma once

#include <QStringList>

// The whole command-line tool: reads the arguments after the program's name, runs the job with
// a progress bar on a terminal's stderr, prints what went wrong, and returns the exit status.
int runCliProgram(const QStringList& arguments);
