#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One file of the skin: its stored name (upper case) and its bytes as a bitmap file.
struct SkinFile
{
    QString name;
    QByteArray bytes;
};

// Draws every bitmap and mask the skin stores, each encoded at its stored depth.
QList<SkinFile> paintSkin();
