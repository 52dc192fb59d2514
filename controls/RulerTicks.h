#pragma once

#include <QString>
#include <functional>
#include <vector>

// The labelled ticks of a time ruler over the seconds [first, end) drawn width pixels wide: at
// the finest readable step (from hundredths of a second up to hours) whose labels, textWidth
// pixels wide each, leave room between them.
struct RulerTick
{
    double seconds;
    QString label;
};
struct RulerTicks
{
    double stepSeconds = 0;
    std::vector<RulerTick> ticks;
};
RulerTicks rulerTicks(double first, double end, int width,
                      const std::function<int(const QString&)>& textWidth);

// A tick's label, as precise as the step between ticks asks: 1:05:00, 12:30, 0:07.5, 0:07.25.
QString rulerLabel(double seconds, double stepSeconds);
