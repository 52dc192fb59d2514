#pragma once

#include <QString>

class QWidget;

// The web page with the program's source code, as set when the program was built.
QString sourceCodePageAddress();

// Hands the address to the desktop's default handler (a browser). Whether it opened is not
// reported: the user sees the browser or nothing.
void OpenURL(const QString& urlADD, QWidget* sourceHWND);
