/*
 * Leads from the command line to a running window. answerTextRequests has to come before the
 * QApplication is made, since it may create an application object of its own; it returns only when
 * a window is wanted. runDesktopProgram then either hands the files to the window that runs
 * already or opens one and stays in its event loop.
 */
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

void describeCommandLine(QCommandLineParser& parser)
{
    // Static, so it also works before an application object exists; the version option prints this
    // value.
    QCoreApplication::setApplicationVersion(VARNOSK_VERSION);
    parser.setApplicationDescription(
        "Cuts, divides and joins MP3 files. The files named join the playlist of this user's "
        "window, which opens when it is not open yet.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("files", "Files for the playlist.", "[FILE...]");
}

// The files named on the command line, as absolute paths.
QStringList commandLineFiles(QApplication& app)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    // QApplication has already taken Qt's own options out. One that is still unknown ends the
    // program here with an error.
    parser.process(app);
    // The window that receives the files may have another current folder: "a.mp3" named in /music
    // has to travel as "/music/a.mp3".
    return absolutePaths(parser.positionalArguments(), QDir::currentPath());
}

} // namespace

void answerTextRequests(int argc, char* argv[])
{
    QStringList arguments;
    // The program's name is included, because parse() skips the first entry.
    for (int i = 0; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser);
    // Unknown options are left to the window's application, which takes Qt's own (-platform...).
    parser.parse(arguments);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all")) &&
        !parser.isSet(QStringLiteral("version")))
        return;
    // A core application needs no display; the parser prints the answer and ends the program.
    QCoreApplication app(argc, argv);
    parser.process(app);
}

int runDesktopProgram(QApplication& app)
{
    const QStringList files = commandLineFiles(app);

    SingleWindow single;
    // False means that this process now listens for later starts, so single has to live until the
    // event loop ends.
    if (single.handOverOrListen(files))
        return 0;

    // Both prompt objects are declared before the window that refers to them, and so are destroyed
    // after it.
    QtUserPrompts shown;
    ReportedPrompts reported(shown);
    const bool reporting = windowReport::wanted();
    frmMain window(reporting ? static_cast<UserPrompts&>(reported) : shown, processMediaService());
    if (reporting)
        new PlaylistReport(window);
    // Connected before the event loop runs, so that no hand-over finds nobody waiting.
    takeHandOvers(single, window);
    window.centreOnScreen();
    window.show();
    window.openFiles(files);
    return QApplication::exec();
}

void takeHandOvers(SingleWindow& single, frmMain& window)
{
    // With the window as context the connection ends when the window does, and the captured
    // reference is not used after that.
    QObject::connect(&single, &SingleWindow::filesHandedOver, &window,
                     [&window](const QStringList& files) {
                         // Done whatever the list holds: a later start without files still brings
                         // the window forward.
                         window.bringToFront();
                         window.openFiles(files);
                     });
}
