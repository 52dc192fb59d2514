#pragma once

#include <QString>

// How the command-line tool ends.
enum CliExit : int
{
    ExitDone = 0,
    ExitFailed = 1,       // the job could not be done; one line on stderr says why
    ExitUsage = 2,        // the command line cannot be read; the usage follows the reason
    ExitSignalBase = 128, // plus the signal that stopped a job (130 for Ctrl+C)
};

// The text of --help, also shown after a usage error.
QString usageText();

// The text of --version.
QString versionText();
