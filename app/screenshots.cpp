// Renders each task panel of the main window to a PNG file, for review and for the README.
#include "dialogs/QtUserPrompts.h"
#include "playback/MediaService.h"
#include "window/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Shown as on a first run, and the user's own settings are left alone.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnosk", "Varnosk").clear();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screenshots");
    QDir().mkpath(folder);

    QtUserPrompts prompts;
    frmMain window(prompts, processMediaService());
    window.show();
    const struct
    {
        const char* button;
        const char* file;
    } panels[] = {{"cmdCut", "cut.png"}, {"cmdJoin", "join.png"}, {"cmdDivide", "divide.png"}};
    for (const auto& panel : panels) {
        QMetaObject::invokeMethod(window.findChild<QObject*>(panel.button), "Click");
        QApplication::processEvents();
        window.grab().save(folder + "/" + panel.file);
    }
    return 0;
}
