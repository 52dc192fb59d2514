#pragma once

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// One run of an outside program to its end: what it printed and how it ended.
struct ToolRun
{
    int exitCode = -1; // -1 when it did not start, crashed or did not end in time
    QString out;
    QString err;
};

// Declares `variable` as the path of a tool that scripts/install-deps installs; a missing one fails
// the test, naming the Debian package that brings it.
#define VARNOSK_REQUIRE_TOOL(variable, name, debianPackage)                                        \
    const QString variable = QStandardPaths::findExecutable(QStringLiteral(name));                 \
    QVERIFY2(!variable.isEmpty(), name " is missing (Debian package " debianPackage ")")

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                const QString& folder = {});

// "program arguments: exit code, stderr", for a failure message.
QString described(const QString& program, const QStringList& arguments, const ToolRun& run);
