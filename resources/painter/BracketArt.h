#pragma once

#include <QImage>

// The green brackets that mark the start and the end of a range; the end bracket is the
// mirror image of the start bracket.
enum class BracketSide
{
    Start,
    End,
};

QImage paintBracket(BracketSide side);
QImage paintBracketMask(BracketSide side);
