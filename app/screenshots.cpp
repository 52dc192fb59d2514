// Renders each task panel of the main window to a PNG file, for review and for the README, and
// the cut panel once more in a window twice as wide. Given a file of music as well, the cut panel
// shows it paused, a mark set, its strip zoomed over it.
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "dialogs/QtUserPrompts.h"
#include "edit/EditModel.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3Analysis.h"
#include "panels/Panels.h"
#include "playback/MediaService.h"
#include "player/Player.h"
#include "window/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Plays music for a moment, takes 10.6 s to 11.8 s out of it, marks 12.4 s to 21.7 s and pauses
// at 15 s, once its levels are all there, with the strip zoomed to 10 s to 24 s.
void showMarkedMusic(frmMain& window, const QString& music)
{
    const CutPanel& cut = window.cutPanel();
    window.openFiles({QFileInfo(music).absoluteFilePath()});
    cut.lstPlayList->setCurrentRow(cut.lstPlayList->count() - 1);
    cut.Play->click();
    Mp3Analyses::shared().of(music)->completeLevels();
    settle(500);
    const int rate = 44100;
    // A range to remove before the mark.
    window.edits().placeMark(qint64(10.6 * rate), qint64(11.8 * rate), rate);
    window.edits().removeMarkOrTakeBack(0);
    window.edits().pressStart(qint64(12.4 * rate), rate);
    window.edits().pressEnd(qint64(21.7 * rate));
    cut.Pause->click();
    cut.Pos->ScrollTo(15000);
    window.playerController().SeekReleased();
    auto* strip = window.findChild<LevelStrip*>("LevelStrip");
    strip->zoomAround(17, 14 / strip->fileSeconds());
    settle(300);
}

} // namespace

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
    if (argc > 2)
        showMarkedMusic(window, QString::fromLocal8Bit(argv[2]));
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
    QMetaObject::invokeMethod(window.findChild<QObject*>("cmdCut"), "Click");
    window.resize(2 * window.width(), window.height());
    settle(300);
    window.grab().save(folder + "/cut-wide.png");
    return 0;
}
