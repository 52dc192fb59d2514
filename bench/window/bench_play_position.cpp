// The play position in a shown window playing a real MP3 on the real media service:
//   position_updates_per_s             how often the seek thumb moves while the file plays
//   window_cpu_percent_while_playing   CPU time of the window's own thread meanwhile, against
//                                      the time that passed, with the level strip zoomed to
//                                      2 s and following the play position page by page
//   window_cpu_percent_while_playing_whole_file   its peer: the same with the strip at the
//                                      whole file
//   mark_press_error_ms                over 20 presses of the cut start button during playback,
//                                      the largest distance between the mark's start and the
//                                      audible position asked of the media service around the
//                                      press
// The window is widened to WidenedWidth, so that the strip and the bar have that many more
// columns to draw, and three ranges to remove are shown on them. Each is the median of three runs.
#include "../surgery/BenchSupport.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "dialogs/QtUserPrompts.h"
#include "edit/EditModel.h"
#include "panels/Panels.h"
#include "playback/cMCI.h"
#include "window/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Runs = 3;
constexpr int PlayMs = 5000;
constexpr int Presses = 20;
// Two and a half times the narrowest window: a strip of 714 columns.
constexpr int WidenedWidth = 730;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

void turnEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Run
{
    double updatesPerSecond = 0;
    double cpuPercent = 0;
    double pressErrorMs = 0;
};

Run measureRun(frmMain& window, bool zoomed)
{
    const CutPanel& cut = window.cutPanel();
    cut.Stop->click();
    cut.Play->click();
    turnEventLoopFor(500); // past the start of the sound
    // Three ranges to remove, apart from where the runs play, on the bar and the strip.
    EditModel& edits = window.edits();
    if (edits.removed().empty()) {
        for (const qint64 at : {60, 80, 100}) {
            edits.placeMark(at * 44100, (at + 5) * 44100, 44100);
            edits.removeMarkOrTakeBack(0);
        }
    }
    auto* strip = window.findChild<LevelStrip*>("LevelStrip");
    strip->showWholeFile();
    if (zoomed)
        strip->zoomAround(cut.Pos->Value() / 1000, 2 / strip->fileSeconds());

    int updates = 0;
    float lastThumb = cut.Pos->Value();
    const QMetaObject::Connection counting =
        QObject::connect(window.Timer1(), &QTimer::timeout, &window, [&] {
            if (cut.Pos->Value() != lastThumb)
                ++updates;
            lastThumb = cut.Pos->Value();
        });
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    turnEventLoopFor(PlayMs);
    const double cpuMs = threadCpuMs() - cpuBefore;
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(counting);

    cMCI service;
    const CutMarkSamples& marks = window.cutMarks();
    double worstMs = 0;
    for (int press = 0; press < Presses; ++press) {
        turnEventLoopFor(97 + 13 * press % 60); // presses that fall anywhere between two ticks
        const double before = service.Position().trimmed().toDouble();
        cut.optClipMark[0]->click();
        const double after = service.Position().trimmed().toDouble();
        const double markMs = double(marks.start()) * 1000 / marks.sampleRate();
        worstMs = std::max({worstMs, std::abs(markMs - before), std::abs(markMs - after)});
    }
    return {updates * 1000 / wallMs, 100 * cpuMs / wallMs, worstMs};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder(QDir::tempPath() + "/varnosk-bench-XXXXXX");
    try {
        if (!folder.isValid())
            stopBenchmark("cannot make a temporary folder");
        // About two minutes of sound: every run plays within it.
        const ToneMp3 tone = writeToneMp3(folder.filePath("tone.mp3"), 2'000'000);
        QtUserPrompts prompts; // nothing here asks the user anything
        frmMain window(prompts, processMediaService());
        window.show();
        window.resize(WidenedWidth, window.height());
        window.openFiles({tone.path});
        std::vector<double> updates, cpu, wholeFileCpu, pressError;
        for (int run = 0; run < Runs; ++run) {
            const Run figures = measureRun(window, true);
            updates.push_back(figures.updatesPerSecond);
            cpu.push_back(figures.cpuPercent);
            pressError.push_back(figures.pressErrorMs);
            wholeFileCpu.push_back(measureRun(window, false).cpuPercent);
        }
        window.cutPanel().Stop->click();
        printFigure("position_updates_per_s", median(updates));
        printFigure("window_cpu_percent_while_playing", median(cpu));
        printFigure("window_cpu_percent_while_playing_whole_file", median(wholeFileCpu));
        printFigure("mark_press_error_ms", median(pressError));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "benchmark stopped: %s\n", failure.what());
        return 1;
    }
    return 0;
}
