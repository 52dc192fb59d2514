#pragma once

#include <cstddef>
#include <vector>

// Pauses in a file's audio, found on the peak level of each of its frames (in dBFS, one a frame
// of the frame index, in file order). Frames are counted from 0; frameSeconds is the play time of
// one frame.

// A run of frames below the level: frames first to last, and the quietest of them, where a part
// that starts in the pause begins (of equally quiet frames the one nearest the pause's middle).
struct Pause
{
    std::ptrdiff_t first = 0;
    std::ptrdiff_t last = 0;
    std::ptrdiff_t quietest = 0;
};

struct PauseRule
{
    double minPauseSeconds = 1.0;
    double levelDb = -40;
    double minPartSeconds = 0; // 0: parts of any length
};

// Every run of frames below levelDb that lasts at least minPauseSeconds, in order. A run that
// touches the start or the end of the audio is no pause between two parts and is left out.
std::vector<Pause> findPauses(const std::vector<float>& levels, double frameSeconds,
                              const PauseRule& rule);

// The frames where parts start after the first: the quietest frame of each pause, in order. With
// a minimum part length, a pause that would end a part shorter than that is passed over, and the
// last part, where it would be shorter, joins the one before it.
std::vector<std::ptrdiff_t> pauseBoundaries(const std::vector<float>& levels, double frameSeconds,
                                            const PauseRule& rule);

// Boundaries moved each to the pause nearest to it whose quietest frame lies within
// windowFrames, in order, each pause taken once; a boundary with no such pause stays where it
// was. unmoved counts those.
struct MovedBoundaries
{
    std::vector<std::ptrdiff_t> frames;
    int unmoved = 0;
};
MovedBoundaries moveToNearestPauses(const std::vector<std::ptrdiff_t>& boundaries,
                                    const std::vector<Pause>& pauses, std::ptrdiff_t windowFrames);

// The quietest frame within radiusFrames of frame (of equally quiet ones the nearest, the
// earlier one on a tie): where a cut edge snaps to.
std::ptrdiff_t quietestFrameNear(const std::vector<float>& levels, std::ptrdiff_t frame,
                                 std::ptrdiff_t radiusFrames);
