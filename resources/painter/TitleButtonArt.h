#pragma once

#include <QImage>

// The two small window buttons: a dark green cross that closes and a dark green
// downward triangle that minimises, each in three looks with its mask.
enum class TitleButton
{
    Close,
    Minimize,
};

QImage paintTitleButton(TitleButton button, int look);
QImage paintTitleButtonMask(TitleButton button);
