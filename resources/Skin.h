#pragma once

#include <QImage>
#include <QString>

// A bitmap of the skin carried inside the program, found by name without regard to case;
// a null image when the skin has no bitmap of that name.
QImage loadSkinBitmap(const QString& name);
