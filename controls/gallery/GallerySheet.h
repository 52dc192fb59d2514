#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A page of the gallery: a title, then labelled rows of pictures, each shown at its own size
// and again enlarged so that single pixels can be judged.
class GallerySheet
{
public:
    GallerySheet(const QString& title, int zoom);

    void addRow(const QString& label, const QList<QImage>& pictures);
    QImage render() const;

private:
    struct Row
    {
        QString label;
        QList<QImage> pictures;
    };

    QString m_title;
    int m_zoom;
    QList<Row> m_rows;
};

// Writes a page into the folder as <name>.png; false (with a message) when it cannot.
bool saveSheet(const QImage& page, const QString& folder, const QString& name);
