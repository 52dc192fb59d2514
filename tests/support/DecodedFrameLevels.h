#pragma once

#include "surgery/Divide.h"

// Test support, standing in for the levels the file's analysis measures: the peak of each frame
// of the source's frame index in dBFS, from the player's own decoder (every channel, the samples
// of the frame on the player's clock), -120 where a frame plays nothing.
std::vector<float> decodedFrameLevels(const AudioTimes& source);
