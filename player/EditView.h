#pragma once

#include <QObject>

class EditModel;
class LevelStrip;
class SeekLine;

// Draws the edit model where it shows: the cut mark and the ranges to remove on the seek bar (a
// blue mark over grey bands) and on the level strip (the mark with its active edge brighter, the
// ranges hatched), again on every change. The bar counts milliseconds.
class EditView : public QObject
{
    Q_OBJECT

public:
    EditView(const EditModel& edits, SeekLine& bar, LevelStrip& strip, QObject* parent = nullptr);

private:
    void showMark();
    void showRemoved();

    const EditModel& edits;
    SeekLine& bar;
    LevelStrip& strip;
};
