#pragma once

#include <QStringView>

// Numbers typed by the user and numbers read from stored settings are read leniently: the
// decimal number at the start of the text (blanks before it allowed, an optional sign, a
// fraction and an exponent), or 0 when the text does not start with one.
double leadingNumber(QStringView text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);
