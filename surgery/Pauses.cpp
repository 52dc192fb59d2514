/*
 * Turns the levels of a file's frames into places where parts can start. One forward scan gathers
 * the quiet runs; pauseBoundaries runs that scan and thins its result by part length, while
 * moveToNearestPauses takes pauses found beforehand and relies on both its lists being in
 * ascending order. quietestFrameNear works on the levels alone, and nothing is kept between calls.
 */
#include "surgery/Pauses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using Frame = std::ptrdiff_t;

// Frames of at least seconds: a pause of 1.0 s at 26.12 ms a frame needs 39 frames.
Frame framesOf(double seconds, double frameSeconds)
{
    // A hair below a whole frame count is that count, so 1.0 s of frames of 1/40 s is 40.
    return Frame(std::ceil(seconds / frameSeconds - 1e-9));
}

// Needs first <= last, both inside levels. With frames 4 to 7 equally quiet, middle2 is 11 and
// frames 5 and 6 both lie 1 from it; the strict comparison keeps 5.
Frame quietestOf(const std::vector<float>& levels, Frame first, Frame last)
{
    // Twice the middle, to stay in whole numbers.
    const Frame middle2 = first + last;
    Frame best = first;
    for (Frame frame = first + 1; frame <= last; ++frame) {
        const float level = levels[size_t(frame)];
        const float bestLevel = levels[size_t(best)];
        if (level < bestLevel ||
            (level == bestLevel && std::abs(2 * frame - middle2) < std::abs(2 * best - middle2)))
            best = frame;
    }
    return best;
}

} // namespace

std::vector<Pause> findPauses(const std::vector<float>& levels, double frameSeconds,
                              const PauseRule& rule)
{
    std::vector<Pause> pauses;
    const Frame frames = Frame(levels.size());
    const Frame shortest = std::max<Frame>(1, framesOf(rule.minPauseSeconds, frameSeconds));
    Frame at = 0;
    while (at < frames) {
        // Negated so that a NaN level counts as loud, as does a level equal to levelDb.
        if (!(levels[size_t(at)] < rule.levelDb)) {
            ++at;
            continue;
        }
        Frame end = at;
        while (end + 1 < frames && levels[size_t(end + 1)] < rule.levelDb)
            ++end;
        if (end - at + 1 >= shortest && at > 0 && end < frames - 1)
            pauses.push_back({at, end, quietestOf(levels, at, end)});
        at = end + 1;
    }
    return pauses;
}

std::vector<std::ptrdiff_t> pauseBoundaries(const std::vector<float>& levels, double frameSeconds,
                                            const PauseRule& rule)
{
    const Frame shortestPart =
        rule.minPartSeconds > 0 ? framesOf(rule.minPartSeconds, frameSeconds) : 1;
    std::vector<Frame> boundaries;
    Frame partStart = 0;
    for (const Pause& pause : findPauses(levels, frameSeconds, rule)) {
        // partStart stays put when a pause is passed over, so the short piece grows into the next.
        // With a shortest part of 100 and quietest frames 60, 130 and 200, only 130 is taken.
        if (pause.quietest - partStart < shortestPart)
            continue;
        boundaries.push_back(pause.quietest);
        partStart = pause.quietest;
    }
    // One removal is enough: the part before the last already had the shortest length.
    if (!boundaries.empty() && Frame(levels.size()) - boundaries.back() < shortestPart)
        boundaries.pop_back();
    return boundaries;
}

MovedBoundaries moveToNearestPauses(const std::vector<std::ptrdiff_t>& boundaries,
                                    const std::vector<Pause>& pauses, std::ptrdiff_t windowFrames)
{
    MovedBoundaries moved;
    Frame previous = 0; // where the part before the boundary starts
    size_t nextPause = 0;
    for (size_t i = 0; i < boundaries.size(); ++i) {
        const Frame boundary = boundaries[i];
        // A boundary may not pass the one after it, nor move onto the one before.
        const Frame limit =
            i + 1 < boundaries.size() ? boundaries[i + 1] : boundary + windowFrames + 1;
        // previous only grows, so pauses dropped here can serve no later boundary.
        while (nextPause < pauses.size() && pauses[nextPause].quietest <= previous)
            ++nextPause;
        std::optional<size_t> best;
        for (size_t p = nextPause; p < pauses.size(); ++p) {
            const Frame quietest = pauses[p].quietest;
            // Later pauses lie further on still, so the search ends here; one too far before the
            // boundary is merely skipped.
            if (quietest - boundary > windowFrames || quietest >= limit)
                break;
            if (boundary - quietest > windowFrames)
                continue;
            if (!best ||
                std::abs(quietest - boundary) < std::abs(pauses[*best].quietest - boundary))
                best = p;
        }
        if (best) {
            previous = pauses[*best].quietest;
            nextPause = *best + 1;
        } else {
            // Keeps the result strictly ascending: boundaries 50 and 50 with no pause near become
            // 50 and 51.
            previous = std::max(boundary, previous + 1);
            ++moved.unmoved;
        }
        moved.frames.push_back(previous);
    }
    return moved;
}

std::ptrdiff_t quietestFrameNear(const std::vector<float>& levels, std::ptrdiff_t frame,
                                 std::ptrdiff_t radiusFrames)
{
    const Frame frames = Frame(levels.size());
    // Without levels the clamp below would have an upper bound under its lower one.
    if (frames == 0)
        return frame;
    const Frame centre = std::clamp<Frame>(frame, 0, frames - 1);
    Frame best = centre;
    // Searching outwards, the earlier side first, lets the strict comparison settle ties.
    for (Frame offset = 1; offset <= radiusFrames; ++offset) {
        for (const Frame candidate : {centre - offset, centre + offset}) {
            if (candidate >= 0 && candidate < frames &&
                levels[size_t(candidate)] < levels[size_t(best)])
                best = candidate;
        }
    }
    return best;
}
