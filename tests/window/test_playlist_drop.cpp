/*
 * Sends hand-made drag events to a window's playlist and compares both of its lists, the shown one
 * and the hidden one with full paths, with the files that should have joined. The sample files are
 * made once, before the tests, while every test builds its own window and so starts from an empty
 * playlist. One test sets a mixed drop beside the same files added through the OpenFiles button.
 * The other takes a table of drags through enter, move and drop, and wants the same answer from
 * all three.
 */
#include "GeneratedFiles.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"

#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Files dragged from a file manager onto the playlist, as the window receives them.
class TestPlaylistDrop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Joins the name to the temporary folder without looking for the file, so "missing.mp3" gives
    // a valid path with nothing behind it.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // What the list shows and holds, entry by entry.
    static QStringList entries(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    // Where a drag arrives: the list's viewport, under the pointer.
    static QWidget* target(const WindowRig& rig)
    {
        // PlaylistDrop installs its event filter on the viewport, so events sent to the list
        // widget itself would pass it by.
        return rig.window.cutPanel().lstPlayList->viewport();
    }

    // The names as file URLs, except those that already are addresses.
    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        for (const QString& name : names)
            list.append(name.contains("://") ? QUrl(name) : QUrl::fromLocalFile(path(name)));
        return list;
    }

private slots:
    void initTestCase();
    void dropAddsMp3FilesAsTheAddCommandDoes();
    void dragIsTakenOnlyWithAnMp3File_data();
    void dragIsTakenOnlyWithAnMp3File();
};

void TestPlaylistDrop::initTestCase()
{
    // The extensions differ in case, and "song.mp3.txt" has the suffix "txt" although "mp3" stands
    // in its name. Three bytes of content are enough, because the drop looks at a file's kind and
    // suffix and does not open it. No "missing.mp3" may be added here: two tests need it absent.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "D.MP3", "f.Mp3", "notes.txt",
                             "song.mp3.txt", "blank name.mp3"})
        writeFile(path(name), "ID3");
    // A folder with this name passes a test of the suffix alone, so it shows that the drop also
    // asks for a plain file.
    QVERIFY(QDir().mkdir(path("album.mp3")));
}

void TestPlaylistDrop::dropAddsMp3FilesAsTheAddCommandDoes()
{
    WindowRig dropped;
    // The answer is set before the click, because the click is what asks for it.
    dropped.prompts.answerOpen({path("a.mp3"), path("b.mp3")});
    dropped.window.cutPanel().OpenFiles->click();
    // Moves the current entry off row 0. Without this step the later check for row 0 would hold
    // even if the drop left the current entry alone.
    dropped.window.cutPanel().lstPlayList->setCurrentRow(1);
    QMimeData data;
    // Of these eight URLs only c.mp3, D.MP3 and f.Mp3 are existing plain files with the right
    // suffix. They follow the two entries already there, so they get the numbers 3 to 5, in the
    // order they were dragged.
    data.setUrls(urls({"c.mp3", "notes.txt", "D.MP3", "album.mp3", "http://example.org/e.mp3",
                       "missing.mp3", "song.mp3.txt", "f.Mp3"}));
    // A drag enters before it drops; the drop goes where the entry was taken.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(10, 10), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target(dropped), &enter);
    QDropEvent drop(QPointF(10, 10), offered, &data, Qt::LeftButton, Qt::NoModifier);

    QApplication::sendEvent(target(dropped), &drop);

    QVERIFY(drop.isAccepted());
    // The source offered a move as well, and this is the action it would be told about.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    const QListWidget* list = dropped.window.cutPanel().lstPlayList;
    QCOMPARE(entries(list),
             (QStringList{"1. a.mp3", "2. b.mp3", "3. c.mp3", "4. D.MP3", "5. f.Mp3"}));
    // The hidden list has to hold the full path at the same index as the shown name, since the two
    // are matched by position.
    QCOMPARE(
        entries(dropped.window.lstPlayListPath()),
        (QStringList{path("a.mp3"), path("b.mp3"), path("c.mp3"), path("D.MP3"), path("f.Mp3")}));
    QCOMPARE(list->currentRow(), 0);

    // The same files through the add command give the same two lists.
    WindowRig added;
    added.prompts.answerOpen({path("a.mp3"), path("b.mp3")});
    added.window.cutPanel().OpenFiles->click();
    // The dialog gets just the three files that the drop should have kept, so equal lists mean
    // that both ways number and order them alike.
    added.prompts.answerOpen({path("c.mp3"), path("D.MP3"), path("f.Mp3")});
    added.window.cutPanel().OpenFiles->click();
    QCOMPARE(entries(list), entries(added.window.cutPanel().lstPlayList));
    QCOMPARE(entries(dropped.window.lstPlayListPath()), entries(added.window.lstPlayListPath()));
    QCOMPARE(list->currentRow(), added.window.cutPanel().lstPlayList->currentRow());
}

void TestPlaylistDrop::dragIsTakenOnlyWithAnMp3File_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("offeredBits"); // Qt::DropActions
    // An empty list here also means that the drag itself must be refused; the test derives the
    // expected answer from it.
    QTest::addColumn<QStringList>("added");

    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("one mp3") << QStringList{"blank name.mp3"} << copyOrMove
                             << QStringList{"1. blank name.mp3"};
    QTest::newRow("capital letters")
        << QStringList{"D.MP3"} << copyOrMove << QStringList{"1. D.MP3"};
    // One MP3 file is enough for the whole drag to be taken; the text file beside it is left out.
    QTest::newRow("text and mp3") << QStringList{"notes.txt", "c.mp3"} << copyOrMove
                                  << QStringList{"1. c.mp3"};
    QTest::newRow("text only") << QStringList{"notes.txt"} << copyOrMove << QStringList();
    QTest::newRow("mp3 before another extension")
        << QStringList{"song.mp3.txt"} << copyOrMove << QStringList();
    QTest::newRow("folder named .mp3") << QStringList{"album.mp3"} << copyOrMove << QStringList();
    QTest::newRow("missing file") << QStringList{"missing.mp3"} << copyOrMove << QStringList();
    QTest::newRow("web address") << QStringList{"https://example.org/a.mp3"} << copyOrMove
                                 << QStringList();
    // Without names the test puts plain text into the drag, so the data has no URLs.
    QTest::newRow("no files at all") << QStringList() << copyOrMove << QStringList();
    // Taking a move would have the file manager delete the user's file.
    QTest::newRow("move only") << QStringList{"a.mp3"} << int(Qt::MoveAction) << QStringList();
    QTest::newRow("copy only") << QStringList{"a.mp3"} << int(Qt::CopyAction)
                               << QStringList{"1. a.mp3"};
}

void TestPlaylistDrop::dragIsTakenOnlyWithAnMp3File()
{
    QFETCH(QStringList, names);
    QFETCH(int, offeredBits);
    QFETCH(QStringList, added);
    const Qt::DropActions offered(offeredBits);
    const bool taken = !added.isEmpty();

    WindowRig rig;
    QMimeData data;
    // Plain text takes the hasUrls() exit in mp3Files; an empty URL list would not show that a
    // drag of another kind is refused.
    if (names.isEmpty())
        data.setText("just some text");
    else
        data.setUrls(urls(names));

    // Enter, move and drop are separate events with an accepted flag each, so each one is checked
    // right after it is sent. The order is that of a real drag.
    QDragEnterEvent enter(QPoint(10, 10), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target(rig), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(QPoint(12, 12), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target(rig), &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(QPointF(12, 12), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target(rig), &drop);
    QCOMPARE(drop.isAccepted(), taken);

    QCOMPARE(entries(rig.window.cutPanel().lstPlayList), added);
    // A refused drag must leave the hidden list empty too, or the two lists would no longer match
    // by index.
    QCOMPARE(rig.window.lstPlayListPath()->count(), added.size());
}

QTEST_MAIN(TestPlaylistDrop)
#include "test_playlist_drop.moc"
