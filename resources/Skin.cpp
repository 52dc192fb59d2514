#include "resources/Skin.h"

QImage loadSkinBitmap(const QString& name)
{
    // The skin stores its names in upper case; a name with a path in it names nothing.
    if (name.isEmpty() || name.contains('/'))
        return {};
    return QImage(QStringLiteral(":/skin/") + name.toUpper() + QStringLiteral(".bmp"), "BMP");
}
