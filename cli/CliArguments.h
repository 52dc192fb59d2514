#pragma once

#include "cli/CliRequest.h"

#include <QStringList>

// The command line read, or why it cannot be: error is the one line that tells what is wrong, and
// empty when the request can run.
struct ParsedCommandLine
{
    CliRequest request;
    QString error;
};

// Reads the arguments after the program's name. Options may stand before, between or after the
// file names, as "--from 75" or "--from=75"; after "--" every argument is a file name. --help and
// --version win over anything else given with them.
ParsedCommandLine parseCommandLine(const QStringList& arguments);
