#pragma once

#include <QByteArray>
#include <QImage>

// An uncompressed, bottom-up device-independent bitmap file of exactly the depth asked for:
// 24 bits per pixel, or 8 bits per pixel with a palette of the image's most used colours
// (any other colour drawn as its nearest palette entry).
QByteArray encodeBmp(const QImage& image, int bitsPerPixel);
