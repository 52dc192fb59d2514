#pragma once

#include <QObject>
#include <array>

class MorphButton;
class SeekLine;

// The two buttons under the seek bar that mark the range to cut. Their background colour is
// their state: white while the point is not chosen, orange once it is.
class ClipMarkButtons : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 NotChosen = 0xFFFFFF;
    static constexpr quint32 Chosen = 0x0080FF; // orange: red 255, green 128

    ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, SeekLine& Pos,
                    QObject* parent = nullptr);

    // A press of the start (0) or the end (1) button.
    void optClipMark_Click(int index);

private:
    std::array<MorphButton*, 2> buttons;
    SeekLine& Pos;
};
