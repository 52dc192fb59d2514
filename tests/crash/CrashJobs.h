#pragma once

#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

// The settings of the jobs the crash-safety test interrupts, shared by the worker that runs them
// and the test that checks what they leave behind. File 1 plays for 100 s in both.

// The middle join inserts file 2 at 30 s: after 30 % of file 1's bytes.
inline const InsertAt middleInsert{JoinMode::Middle, 30, 100};

// The cut keeps 20 s to 70 s: from 20 % to 70 % of the source's bytes.
struct CutTimes
{
    double from;
    double to;
    qint64 playSeconds;
};
inline constexpr CutTimes cutTimes{20, 70, 100};

// The divide makes three parts.
inline constexpr int divideParts = 3;

// The divide over many small parts of an earlier one, whose work is mostly putting the old parts
// in the trash and the new ones in their places.
inline constexpr int manyParts = 16;
