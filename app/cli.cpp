/*
 * Hands the arguments after the program's own name to runCliProgram and exits with its result.
 */
#include "cli/CliProgram.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return runCliProgram(QCoreApplication::arguments().mid(1));
}
