#include "window/DesktopProgram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Varnosk");
    QApplication::setApplicationName("Varnosk");
    QGuiApplication::setDesktopFileName("varnosk"); // ties the window to its desktop entry
    return runDesktopProgram(app);
}
