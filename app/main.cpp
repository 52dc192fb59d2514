#include "playback/MediaService.h"
#include "window/QtUserPrompts.h"
#include "window/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Varnosk");
    QApplication::setApplicationName("Varnosk");
    QGuiApplication::setDesktopFileName("varnosk"); // ties the window to its desktop entry

    QtUserPrompts prompts;
    frmMain window(prompts, processMediaService());
    window.centreOnScreen();
    window.show();
    return QApplication::exec();
}
