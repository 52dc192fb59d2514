/*
 * Serialises an image as headers, a palette at 8 bits, then pixel rows from the bottom up.
 * encodeBmp first brings the image to one pixel format, then either ranks its colours into a
 * palette and stores one index per pixel, or stores three bytes per pixel. Headers and rows both
 * take their length from rowStride, so the sizes announced agree with the bytes that follow.
 */
#include "resources/painter/BmpEncoder.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PixelsPerMetre = 3780; // 96 dots per inch
constexpr int PaletteLimit = 256;

void put16(QByteArray& out, quint16 value)
{
    // Low byte first: 40 is written as 28 00 in hex.
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

int rowStride(int width, int bitsPerPixel)
{
    // Rounds the bits up to whole 32-bit words. For 15 pixels at 24 bits, 360 + 31 over 32 gives
    // 12 words, so 48 bytes hold 45 bytes of colour and 3 of padding.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The most used colours first, at most 256 of them.
QList<QRgb> popularColours(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        // The alpha byte is forced to opaque so that it cannot split one colour into several
        // entries.
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QList<QRgb> colours = counts.keys();
    // Equal counts are ordered by colour value, because the key order of a QHash is arbitrary;
    // without this the palette and the file could differ from run to run.
    std::sort(colours.begin(), colours.end(), [&counts](QRgb a, QRgb b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    // The minimum makes this shrink only: 40 colours stay 40, 300 become 256, and each index still
    // fits in one byte.
    colours.resize(std::min<qsizetype>(colours.size(), PaletteLimit));
    return colours;
}

int nearestIndex(const QList<QRgb>& palette, QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly smaller, so on a tie the earlier and therefore more used colour wins, and an
        // exact match, at distance 0, is never replaced.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void putHeaders(QByteArray& out, QSize size, int bitsPerPixel, int paletteSize)
{
    const quint32 pixelBytes = rowStride(size.width(), bitsPerPixel) * size.height();
    // Where the pixels begin: 14 + 40 = 54 without a palette, 1078 with a full one of 256 entries.
    const quint32 offset = FileHeaderSize + InfoHeaderSize + paletteSize * 4;
    out.append("BM");
    put32(out, offset + pixelBytes);
    put32(out, 0); // reserved
    put32(out, offset);

    put32(out, InfoHeaderSize);
    put32(out, size.width());
    put32(out, size.height()); // positive: rows run bottom-up
    put16(out, 1);             // planes
    put16(out, bitsPerPixel);
    put32(out, 0); // no compression
    put32(out, pixelBytes);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    // A palette shorter than 256 has to state its count, since 0 at 8 bits stands for the full
    // 256.
    put32(out, paletteSize);
    put32(out, 0); // every colour matters
}

void padRow(QByteArray& out, int written, int stride)
{
    out.append(QByteArray(stride - written, '\0'));
}

} // namespace

QByteArray encodeBmp(const QImage& image, int bitsPerPixel)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int stride = rowStride(rgb.width(), bitsPerPixel);
    QByteArray out;

    if (bitsPerPixel == 8) {
        const QList<QRgb> palette = popularColours(rgb);
        putHeaders(out, rgb.size(), 8, palette.size());
        for (QRgb colour : palette) {
            // Blue, green, red and a zero byte: the four bytes per entry that putHeaders counts
            // into the offset.
            out.append(char(qBlue(colour)));
            out.append(char(qGreen(colour)));
            out.append(char(qRed(colour)));
            out.append('\0');
        }
        for (int y = rgb.height() - 1; y >= 0; --y) {
            for (int x = 0; x < rgb.width(); ++x)
                out.append(char(nearestIndex(palette, rgb.pixel(x, y))));
            padRow(out, rgb.width(), stride);
        }
        return out;
    }

    putHeaders(out, rgb.size(), 24, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = rgb.pixel(x, y);
            out.append(char(qBlue(colour)));
            out.append(char(qGreen(colour)));
            out.append(char(qRed(colour)));
        }
        padRow(out, rgb.width() * 3, stride);
    }
    return out;
}
