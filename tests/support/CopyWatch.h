#pragma once

#include "RecordingProgress.h"
#include "ScriptedIoFaults.h"
#include "surgery/ChunkFiles.h"

// What a test of the copy engine watches while a copy runs: the bar's values, the checkpoints
// passed and every transfer by kind, with a chosen one failing. A test class derives from it and
// calls resetWatch() before each case.
struct CopyWatch
{
    int m_turns = 0;
    RecordingProgress m_bar;
    ScriptedIoFaults m_faults;
    ChunkFiles m_files{[this] { ++m_turns; }, &m_faults};

    void resetWatch()
    {
        m_turns = 0;
        m_bar = RecordingProgress();
        m_faults = ScriptedIoFaults();
    }
};
