#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One finished page of the gallery and the file name it is saved under.
struct GalleryPage
{
    QString name;
    QImage image;
};

// The skin through the bitmap control: every family in each of its looks.
QList<GalleryPage> skinPages();

// The seek line, the progress bar and the push button in their main states.
QList<GalleryPage> controlPages();
