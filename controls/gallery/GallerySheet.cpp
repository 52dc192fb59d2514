/*
 * Lays out labelled rows of pictures on one page and writes pages to PNG files. addRow only stores
 * the row; render first walks the rows to find the page size and then walks them again to paint,
 * so the two walks must measure alike.
 */
#include "controls/gallery/GallerySheet.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int Margin = 16;
constexpr int Spacing = 12;
constexpr int LabelWidth = 210;
const QColor Paper(236, 238, 242);
const QColor Ink(30, 34, 40);

QSize rowSize(const QList<QImage>& pictures, int zoom)
{
    int width = 0, height = 0;
    for (const QImage& picture : pictures) {
        // A picture takes its own width, a gap, its enlarged width and another gap: 245 pixels at
        // zoom 3 take 245 * 4 + 24 = 1004.
        width += picture.width() * (1 + zoom) + 2 * Spacing;
        height = std::max(height, picture.height() * zoom);
    }
    return {width, height};
}

} // namespace

GallerySheet::GallerySheet(const QString& title, int zoom) : m_title(title), m_zoom(zoom) {}

void GallerySheet::addRow(const QString& label, const QList<QImage>& pictures)
{
    m_rows.append({label, pictures});
}

QImage GallerySheet::render() const
{
    const int titleHeight = 34;
    int width = 0, height = Margin + titleHeight;
    for (const Row& row : m_rows) {
        const QSize size = rowSize(row.pictures, m_zoom);
        width = std::max(width, LabelWidth + size.width());
        // The minimum of 18 pixels keeps room for the label when a row has no pictures or very low
        // ones.
        height += std::max(size.height(), 18) + Spacing;
    }
    QImage page(width + 2 * Margin, height + Margin, QImage::Format_RGB32);
    page.fill(Paper);

    QPainter painter(&page);
    QFont titleFont = painter.font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Ink);
    painter.drawText(Margin, Margin + 18, m_title);

    QFont labelFont = painter.font();
    labelFont.setPixelSize(12);
    labelFont.setBold(false);
    painter.setFont(labelFont);
    int y = Margin + titleHeight;
    for (const Row& row : m_rows) {
        // Same rule as in the measuring loop above; a taller one here would push the last rows off
        // the page.
        const int rowHeight = std::max(rowSize(row.pictures, m_zoom).height(), 18);
        painter.drawText(QRect(Margin, y, LabelWidth - Spacing, rowHeight),
                         Qt::AlignVCenter | Qt::TextWordWrap, row.label);
        int x = Margin + LabelWidth;
        for (const QImage& picture : row.pictures) {
            painter.drawImage(x, y, picture); // actual size
            x += picture.width() + Spacing;
            // The fast transformation repeats pixels without blending them, so edges stay sharp
            // when enlarged.
            const QImage large = picture.scaled(picture.size() * m_zoom, Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation);
            painter.drawImage(x, y, large);
            x += large.width() + Spacing;
        }
        y += rowHeight + Spacing;
    }
    return page;
}

bool saveSheet(const QImage& page, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name + ".png");
    if (page.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
    return false;
}
