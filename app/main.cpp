#include "window/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Varnosk");
    QApplication::setApplicationName("Varnosk");

    frmMain window;
    window.centreOnScreen();
    window.show();
    return QApplication::exec();
}
