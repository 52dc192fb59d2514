// Draws the application icon at the sizes the desktop asks for:
//   varnosk_icon_painter <folder> <size>...    writes <folder>/varnosk-<size>.png for each size
// A rounded badge in the window's greens and blues carries a waveform; a pair of green brackets
// marks a range of it, as the cut marks one on the seek bar. The drawing is laid out on a square
// of 256 units; the small sizes get fewer, wider bars so that they stay sharp.
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double units = 256;
constexpr double markStart = 84;
constexpr double markEnd = 172;
constexpr double waveTop = 60;
constexpr double waveBottom = 196;

void paintBadge(QPainter& painter)
{
    const QRectF badge(12, 12, 232, 232);
    QPainterPath outline;
    outline.addRoundedRect(badge, 52, 52);

    QLinearGradient body(badge.topLeft(), badge.bottomRight());
    body.setColorAt(0, QColor(110, 222, 128));
    body.setColorAt(0.55, QColor(38, 160, 150));
    body.setColorAt(1, QColor(24, 84, 196));
    painter.fillPath(outline, body);

    // A soft light from above.
    QLinearGradient gloss(QPointF(0, badge.top()), QPointF(0, badge.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(outline, gloss);

    painter.setPen(QPen(QColor(8, 48, 96, 170), 4));
    painter.drawPath(outline);
}

// How loud the waveform is at t (0 to 1): a few overlaid swells, the same at every size.
double loudness(double t)
{
    const double swell = std::fabs(std::sin(t * std::numbers::pi * 2.6 + 0.4));
    const double ripple = 0.6 + 0.4 * std::cos(t * std::numbers::pi * 9.0);
    return 0.18 + 0.82 * swell * ripple;
}

void paintWaveform(QPainter& painter, int bars)
{
    const double left = 32;
    const double right = units - 32;
    const double pitch = (right - left) / bars;
    const double centre = (waveTop + waveBottom) / 2;
    const double halfHeight = (waveBottom - waveTop) / 2 - 6;
    for (int k = 0; k < bars; ++k) {
        const double x = left + pitch * (k + 0.5);
        const double half = std::max(pitch * 0.3, halfHeight * loudness(x / units));
        const bool marked = x > markStart && x < markEnd;
        painter.setPen(QPen(QColor(255, 255, 255, marked ? 255 : 130), pitch * 0.58, Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawLine(QPointF(x, centre - half), QPointF(x, centre + half));
    }
}

void paintMarkedRange(QPainter& painter)
{
    const QRectF range(markStart, waveTop - 4, markEnd - markStart, waveBottom - waveTop + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255, 60));
    painter.drawRect(range);
}

// A bracket whose arms point into the marked range: direction +1 for the start, -1 for the end.
QPainterPath bracket(double x, double direction)
{
    const double arm = 18 * direction;
    QPainterPath path;
    path.moveTo(x + arm, waveTop - 8);
    path.lineTo(x, waveTop - 8);
    path.lineTo(x, waveBottom + 8);
    path.lineTo(x + arm, waveBottom + 8);
    return path;
}

void paintBrackets(QPainter& painter, double pixel)
{
    // At least a pixel wide, so that the brackets survive the smallest sizes.
    const double width = std::max(9.0, 1.2 * pixel);
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& path : {bracket(markStart, 1), bracket(markEnd, -1)}) {
        painter.setPen(QPen(QColor(0, 70, 20), width + std::max(4.0, 0.8 * pixel), Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(path);
        painter.setPen(
            QPen(QColor(70, 255, 70), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(path);
    }
}

QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / units, size / units);
    const double pixel = units / size; // one device pixel in layout units

    paintBadge(painter);
    paintMarkedRange(painter);
    paintWaveform(painter, size >= 64 ? 23 : size >= 32 ? 13 : 5);
    paintBrackets(painter, pixel);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: varnosk_icon_painter FOLDER SIZE...\n");
        return 64;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int k = 2; k < argc; ++k) {
        const int size = std::atoi(argv[k]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "%s is no icon size (16 to 1024)\n", argv[k]);
            return 64;
        }
        const QString path = folder.filePath(QStringLiteral("varnosk-%1.png").arg(size));
        if (!paintIcon(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
