#include "window/DesktopProgram.h"

#include "dialogs/QtUserPrompts.h"
#include "playback/MediaService.h"
#include "window/OutsideFiles.h"
#include "window/SingleWindow.h"
#include "window/WindowReport.h"
#include "window/frmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

namespace {

// The files named on the command line, as absolute paths. --help and --version end the program.
QStringList commandLineFiles(QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Cuts, divides and joins MP3 files. The files named join the playlist of this user's "
        "window, which opens when it is not open yet.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("files", "Files for the playlist.", "[FILE...]");
    parser.process(app);
    return absolutePaths(parser.positionalArguments(), QDir::currentPath());
}

} // namespace

int runDesktopProgram(QApplication& app)
{
    QApplication::setApplicationVersion(VARNOSK_VERSION);
    const QStringList files = commandLineFiles(app);

    SingleWindow single;
    if (single.handOverOrListen(files))
        return 0;

    QtUserPrompts shown;
    ReportedPrompts reported(shown);
    const bool reporting = windowReport::wanted();
    frmMain window(reporting ? static_cast<UserPrompts&>(reported) : shown, processMediaService());
    if (reporting)
        new PlaylistReport(window);
    takeHandOvers(single, window);
    window.centreOnScreen();
    window.show();
    window.openFiles(files);
    return QApplication::exec();
}

void takeHandOvers(SingleWindow& single, frmMain& window)
{
    QObject::connect(&single, &SingleWindow::filesHandedOver, &window,
                     [&window](const QStringList& files) {
                         window.bringToFront();
                         window.openFiles(files);
                     });
}
