#include "playback/MediaService.h"
#include "window/QtUserPrompts.h"
#include "window/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Varnosk");
    QApplication::setApplicationName("Varnosk");

    QtUserPrompts prompts;
    frmMain window(prompts, processMediaService());
    window.centreOnScreen();
    window.show();
    return QApplication::exec();
}
