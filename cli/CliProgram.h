#pragma once

#include <QStringList>

class IoFaults;

// The whole command-line tool: reads the arguments after the program's name, runs the job with
// a progress bar on a terminal's stderr, prints what went wrong, and returns the exit status.
// faults, when given, is asked before every transfer of the job (ChunkFiles' fault seam).
int runCliProgram(const QStringList& arguments, IoFaults* faults = nullptr);
