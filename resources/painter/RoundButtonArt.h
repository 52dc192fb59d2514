#pragma once

#include <QImage>

// The round player buttons: a grey disc with a glyph, in three looks, and their disc mask.
enum class ButtonGlyph
{
    Forward,
    Rewind,
    Play,
    Stop,
    Pause,
    Open,
};

QImage paintRoundButton(ButtonGlyph glyph, int look);
QImage paintCircleMask();
