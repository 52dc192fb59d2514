// Removing every other entry of a long playlist ("Selected" with half of the entries selected),
// renumbering included, in a shown window, until the window has caught up with the change.
// Beside it the same removal done by a scan that restarts from the top after each entry it
// removes and gives the event loop a turn at every entry it keeps. That scan costs on the order
// of n * n / 8 event-loop turns and selection look-ups, an hour or more for 20,000 entries, so
// the two are compared on a list a tenth of that size.
#include "dialogs/QtUserPrompts.h"
#include "dialogs/cCommonDLG.h"
#include "window/Playlist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {

struct PlaylistWindow
{
    explicit PlaylistWindow(int entries)
        : display(new QListWidget(&window)), paths(new QListWidget(&window)), dialog(prompts),
          playlist(display, paths, dialog)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(display);
        layout->addWidget(paths);

        QStringList texts, fullPaths;
        for (int i = 1; i <= entries; ++i) {
            const QString name = "song " + QString::number(i) + ".mp3";
            texts.append(QString::number(i) + ". " + name);
            fullPaths.append("/music/" + name);
        }
        display->addItems(texts);
        paths->addItems(fullPaths);
        QItemSelection everyOther;
        for (int i = 1; i < entries; i += 2)
            everyOther.select(display->model()->index(i, 0), display->model()->index(i, 0));
        display->selectionModel()->select(everyOther, QItemSelectionModel::Select);

        window.resize(292, 482);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QListWidget* display;
    QListWidget* paths;
    QtUserPrompts prompts; // nothing here asks the user anything
    cCommonDLG dialog;
    Playlist playlist;
};

void removeRestartingTheScan(PlaylistWindow& w)
{
    for (bool removed = true; removed;) {
        removed = false;
        const int count = w.display->count();
        for (int i = 0; i < count; ++i) {
            if (w.display->item(i)->isSelected()) {
                delete w.display->takeItem(i);
                delete w.paths->takeItem(i);
                removed = true;
                break;
            }
            QCoreApplication::processEvents();
        }
    }
    for (int i = 0; i < w.display->count(); ++i) {
        QListWidgetItem* entry = w.display->item(i);
        entry->setText(QString::number(i + 1) + ". " + entry->text().section(u". "_qs, 1));
        QCoreApplication::processEvents();
    }
}

double millisecondsFor(int entries, const std::function<void(PlaylistWindow&)>& removeHalf)
{
    PlaylistWindow w(entries);
    QElapsedTimer clock;
    clock.start();
    removeHalf(w);
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    const QString last =
        QString::number(entries / 2) + ". song " + QString::number(entries - 1) + ".mp3";
    if (w.display->count() != entries / 2 || w.paths->count() != entries / 2 ||
        w.display->item(entries / 2 - 1)->text() != last) {
        std::fprintf(stderr, "wrong result: %d entries left\n", w.display->count());
        std::exit(1);
    }
    return ms;
}

void removeSelected(PlaylistWindow& w)
{
    w.playlist.RemoveEntries(true, false);
    w.playlist.RenumberPlayList();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("playlist_remove_half_of_20000_ms: %.1f\n", millisecondsFor(20000, removeSelected));
    std::printf("playlist_remove_half_of_2000_ms: %.1f\n", millisecondsFor(2000, removeSelected));
    std::printf("playlist_remove_half_of_2000_restarting_scan_ms: %.1f\n",
                millisecondsFor(2000, removeRestartingTheScan));
    return 0;
}
