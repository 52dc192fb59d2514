/*
 * Chooses the tick step for a time ruler and lists its ticks with their labels. rulerTicks
 * measures a label from rulerLabel for each candidate step and stops at the first with enough
 * room.
 */
#include "controls/RulerTicks.h"

#include "base/ClockText.h"

#include <cmath>

namespace {

// Must stay in ascending order, as the first step that fits is taken; if none fits, the last one
// stands. At 10 pixels a second and labels 30 wide, 2 gives 20 pixels, under the 38 needed, so 5
// is chosen.
const double Steps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5,  1,    2,    5,     10,    15,    30,
                        60,   120,  300,  600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
constexpr int LabelGap = 8;

} // namespace

QString rulerLabel(double seconds, double stepSeconds)
{
    const QString text = clockText(std::llround(seconds * 100));
    if (stepSeconds >= 1)
        return text.chopped(3);
    if (stepSeconds >= 0.1)
        return text.chopped(1);
    return text;
}

RulerTicks rulerTicks(double first, double end, int width,
                      const std::function<int(const QString&)>& textWidth)
{
    RulerTicks ruler;
    if (end <= first || width <= 0)
        return ruler;
    const double pixelsPerSecond = width / (end - first);
    for (double step : Steps) {
        ruler.stepSeconds = step;
        // The widest label is the latest one.
        if (step * pixelsPerSecond >= textWidth(rulerLabel(end, step)) + LabelGap)
            break;
    }
    const double step = ruler.stepSeconds;
    // Each tick is a whole multiple of the step, so rounding errors don't add up; the 1e-9 keeps a
    // first tick that division puts a hair too high.
    for (auto k = qint64(std::ceil(first / step - 1e-9)); double(k) * step < end; ++k)
        ruler.ticks.push_back({double(k) * step, rulerLabel(double(k) * step, step)});
    return ruler;
}
