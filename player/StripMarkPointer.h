#pragma once

#include "controls/LevelStrip.h"

#include <QObject>
#include <functional>

class EditModel;

// What the pointer does to the cut mark on the level strip and the seek bar: a drag across the
// strip places a new fixed mark over the range it covers, and an edge taken makes that edge the
// active one and then moves by as much as the pointer moves, from where it was.
class StripMarkPointer : public QObject
{
    Q_OBJECT

public:
    // The strip counts milliseconds; sampleRate is the open file's, for a mark not yet made.
    StripMarkPointer(LevelStrip& strip, EditModel& edits, std::function<int()> sampleRate,
                     QObject* parent = nullptr);

private:
    EditModel& edits;
    std::function<int()> sampleRate;
    qint64 m_takenAt = 0; // the taken edge's sample at the press
};
