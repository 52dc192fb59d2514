/*
 * Sets the names, gives the raw arguments to answerTextRequests, and only then builds
 * QApplication, which removes the options it recognises from argv.
 */
#include "window/DesktopProgram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication::setOrganizationName("Varnosk");
    QApplication::setApplicationName("Varnosk");
    answerTextRequests(argc, argv);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(VARNOSK_APP_ID); // ties the window to its desktop entry
    return runDesktopProgram(app);
}
