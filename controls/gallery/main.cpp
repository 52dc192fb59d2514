// Renders the skin and the controls into PNG pages: varnosk_gallery <folder>
#include "controls/gallery/GalleryPages.h"
#include "controls/gallery/GallerySheet.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Must come before the pages, as widgets need it; it also takes the options Qt knows out of
    // argv before the count is checked.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnosk_gallery <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    bool saved = true;
    for (const GalleryPage& page : skinPages() + controlPages())
        saved = saveSheet(page.image, folder, page.name) && saved;
    return saved ? 0 : 1;
}
