// Draws the skin's bitmaps into a folder: skin_painter <folder>
#include "resources/painter/SkinPainter.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

// Returns 2 for a wrong call, 1 for a missing folder or a failed write, and 0 otherwise. The first
// failure ends the run; files committed before it stay.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_painter <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "skin_painter: the folder %s does not exist\n", argv[1]);
        return 1;
    }
    for (const SkinFile& file : paintSkin()) {
        QSaveFile out(folder.filePath(file.name + ".bmp"));
        // The order matters: write needs an open file, and commit, which puts the finished file in
        // place, runs only after a full write. Until then an existing file keeps its content.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() ||
            !out.commit()) {
            std::fprintf(stderr, "skin_painter: cannot write %s: %s\n", qPrintable(out.fileName()),
                         qPrintable(out.errorString()));
            return 1;
        }
    }
    return 0;
}
