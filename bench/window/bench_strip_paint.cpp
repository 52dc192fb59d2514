// The level strip's repaint over a 10-hour file, whose levels are all made:
//   strip_paint_ms          the longest repaint at the whole file, at one frame a pixel, at the
//                           waveform's zoom and during 40 turns of the wheel from the whole file in
//   strip_paint_peer_ms     its peer: the longest repaint when only the thumb moves, at the whole
//                           file, which draws the columns kept from before
//   strip_paint_tall_ms     strip_paint_ms with the strip as tall as a window four times the
//                           least height makes it
// A mark and three ranges to remove, one of them where the strip zooms to, are drawn over it. Each
// is the median of three runs.
#include "../surgery/BenchSupport.h"
#include "controls/LevelStrip.h"
#include "controls/SeekLine.h"
#include "mp3/FrameLevels.h"
#include "window/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int Runs = 3;
constexpr double FrameSeconds = 1152.0 / 44100;
constexpr double FileSeconds = 10 * 3600;

std::shared_ptr<FrameLevels> tenHoursOfLevels()
{
    const auto frames = qsizetype(std::ceil(FileSeconds / FrameSeconds));
    auto levels = std::make_shared<FrameLevels>(frames);
    QRandomGenerator loudness(3);
    for (qsizetype k = 0; k < frames; ++k)
        levels->setPeak(k, int(loudness.bounded(32768)));
    levels->publish(frames);
    return levels;
}

// A paint as the screen would get it, at once, into an image made beforehand.
double paintMs(LevelStrip& strip, const std::function<void()>& change)
{
    static QImage screen(strip.size(), QImage::Format_RGB32);
    change();
    QElapsedTimer clock;
    clock.start();
    strip.render(&screen);
    return double(clock.nsecsElapsed()) / 1e6;
}

void turnWheel(LevelStrip& strip)
{
    const QPointF at(strip.width() / 3, LevelStrip::StripHeight / 2);
    QWheelEvent wheel(at, strip.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&strip, &wheel);
}

struct Run
{
    double longestMs = 0;
    double thumbOnlyMs = 0;
};

Run measureRun(SeekLine& line, LevelStrip& strip)
{
    Run run;
    const auto note = [&run](double ms) { run.longestMs = std::max(run.longestMs, ms); };
    note(paintMs(strip, [&] { strip.showWholeFile(); }));
    for (int move = 0; move < 20; ++move)
        run.thumbOnlyMs = std::max(run.thumbOnlyMs,
                                   paintMs(strip, [&] { line.SeekTo(float(move * 1000 * 1000)); }));
    note(paintMs(strip,
                 [&] { strip.zoomAround(5 * 3600, FrameSeconds * strip.width() / FileSeconds); }));
    note(paintMs(strip, [&] {
        strip.zoomAround(5 * 3600,
                         0.001 * strip.width() / (strip.endSeconds() - strip.firstSeconds()));
        std::vector<WaveformColumn> wave(size_t(strip.width()));
        for (size_t x = 0; x < wave.size(); ++x)
            wave[x] = {-float(x % 7) / 7, float(x % 5) / 5};
        strip.setWaveform(strip.firstSeconds(), strip.endSeconds(), std::move(wave));
    }));
    note(paintMs(strip, [&] { strip.showWholeFile(); }));
    for (int turn = 0; turn < 40; ++turn)
        note(paintMs(strip, [&] { turnWheel(strip); }));
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget panel;
    panel.resize(292, 140);
    auto* line = new SeekLine(&panel);
    line->setGeometry(8, 58, 276, 20);
    line->setLength(float(FileSeconds * 1000));
    auto* strip = new LevelStrip(*line, &panel);
    strip->setUnitsPerSecond(1000);
    strip->setLevels(tenHoursOfLevels(), FrameSeconds, 0);
    strip->setMark(LevelStrip::Seconds{2 * 3600, 3 * 3600});
    strip->setRemovedRanges({{3600, 3700}, {5 * 3600 - 0.3, 5 * 3600 + 0.2}, {8 * 3600, 9 * 3600}});
    panel.show();
    std::vector<double> longest, thumbOnly;
    for (int run = 0; run < Runs; ++run) {
        const Run figures = measureRun(*line, *strip);
        longest.push_back(figures.longestMs);
        thumbOnly.push_back(figures.thumbOnlyMs);
    }
    printFigure("strip_paint_ms", median(longest));
    printFigure("strip_paint_peer_ms", median(thumbOnly));
    strip->setLevelsHeight(LevelStrip::StripHeight + 3 * frmMain::ClientHeight);
    panel.resize(292, 140 + 3 * frmMain::ClientHeight);
    std::vector<double> tall;
    for (int run = 0; run < Runs; ++run)
        tall.push_back(measureRun(*line, *strip).longestMs);
    printFigure("strip_paint_tall_ms", median(tall));
    return 0;
}
