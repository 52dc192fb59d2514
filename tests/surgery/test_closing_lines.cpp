/*
 * Checks the sentences that report a finished cut, join or divide, comparing each with its full
 * text. Lines that give a length need a real MP3, so a fixture is copied under the name the
 * sentence should show; the divide and boundary lines are built from plain counts and text. The
 * tables cover the points where the wording changes: singular or plural, all or some, and a length
 * that cannot be told.
 */
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "surgery/ClosingLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The second line of a job's closing message names what was written, in the singular or the
// plural as the count is.
class TestClosingLines : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Gives a fixture the file name that the expected line quotes. "talk.mp3" is used by several
    // tests, so an earlier copy is removed first; the result of remove() does not matter, as there
    // may be none.
    QString copyOf(const QString& fixture, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        writeFile(path, readFile(fixturePath(fixture)));
        return path;
    }

private slots:
    void aCutNamesItsFileAndLength()
    {
        // 110250 samples at 44100 Hz.
        QCOMPARE(savedLine(copyOf("tone440-cbr128-stereo.mp3", "intro.mp3")),
                 "Saved \"intro.mp3\" (0:02.50).");
    }

    void aJoinNamesFile1AndItsNewLength()
    {
        // 66150 samples at 44100 Hz.
        QCOMPARE(nowPlaysLine(copyOf("tone440-id3v2.mp3", "talk.mp3")),
                 "\"talk.mp3\" now plays 0:01.50.");
    }

    // A join's lines: its length, then the click where file 1 resumes when that seam could not be
    // repaired.
    void aJoinTellsOfASeamThatMayClick_data()
    {
        QTest::addColumn<bool>("mayClick");
        QTest::addColumn<QStringList>("lines");
        // The first line is the same in both rows and equals what nowPlaysLine gives for this
        // file; a possible click only adds a second line.
        QTest::newRow("repaired") << false << QStringList{"\"talk.mp3\" now plays 0:01.50."};
        QTest::newRow("may click")
            << true
            << QStringList{"\"talk.mp3\" now plays 0:01.50.",
                           "The sound may click where \"talk.mp3\" resumes."};
    }
    void aJoinTellsOfASeamThatMayClick()
    {
        QFETCH(bool, mayClick);
        QFETCH(QStringList, lines);
        QCOMPARE(joinLines(copyOf("tone440-id3v2.mp3", "talk.mp3"), mayClick), lines);
    }

    void aFileWithoutAudioIsNamedWithoutALength()
    {
        const QString path = dir.filePath("notes.mp3");
        // A run of the letter a holds no MPEG frame sync, so no length can be worked out.
        writeFile(path, QByteArray(4000, 'a'));
        QCOMPARE(savedLine(path), "Saved \"notes.mp3\".");
        // Without a length the sentence changes its verb, while the saved line just drops the
        // brackets.
        QCOMPARE(nowPlaysLine(path), "\"notes.mp3\" is joined.");
    }

    void aDivideCountsItsParts_data()
    {
        QTest::addColumn<qsizetype>("parts");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("line");
        // The casts are needed because a plain 12 is an int and Qt Test wants the exact column
        // type. The test creates none of these folders, so the line must come from the path text.
        QTest::newRow("twelve") << qsizetype(12) << "/music/chapters"
                                << "Wrote 12 parts into \"chapters\".";
        QTest::newRow("one") << qsizetype(1) << "/music/chapters"
                             << "Wrote 1 part into \"chapters\".";
        // The part after the last slash is empty here, so the name has to be taken from before it.
        QTest::newRow("a folder given with a slash") << qsizetype(2) << "/music/chapters/"
                                                     << "Wrote 2 parts into \"chapters\".";
        // The root has no last name to quote, so the whole path stands in.
        QTest::newRow("the root") << qsizetype(3) << "/"
                                  << "Wrote 3 parts into \"/\".";
    }
    void aDivideCountsItsParts()
    {
        QFETCH(qsizetype, parts);
        QFETCH(QString, folder);
        QFETCH(QString, line);
        QCOMPARE(wroteLine(parts, folder), line);
    }

    void theBoundaryNoteAgreesWithItsCounts_data()
    {
        QTest::addColumn<qsizetype>("unmoved");
        QTest::addColumn<qsizetype>("total");
        QTest::addColumn<QString>("note");
        // With 1 of 1, both "one" and "all" would fit; the singular sentence has to win.
        QTest::newRow("the only boundary")
            << qsizetype(1) << qsizetype(1)
            << "The one boundary found no pause within 30 seconds and stayed where it was.";
        // The noun follows the total and the ending follows the unmoved count: "11 boundaries" but
        // "it was".
        QTest::newRow("one of several")
            << qsizetype(1) << qsizetype(11)
            << "1 of the 11 boundaries found no pause within 30 seconds and stayed where it was.";
        QTest::newRow("some of several")
            << qsizetype(2) << qsizetype(11)
            << "2 of the 11 boundaries found no pause within 30 seconds and stayed where they "
               "were.";
        QTest::newRow("all of several")
            << qsizetype(3) << qsizetype(3)
            << "All 3 boundaries found no pause within 30 seconds and stayed where they were.";
    }
    void theBoundaryNoteAgreesWithItsCounts()
    {
        QFETCH(qsizetype, unmoved);
        QFETCH(qsizetype, total);
        QFETCH(QString, note);
        // The waiting limit is passed in as ready text and appears unchanged in the note.
        QCOMPARE(unmovedBoundariesNote(unmoved, total, "30 seconds"), note);
    }
};

QTEST_GUILESS_MAIN(TestClosingLines)
#include "test_closing_lines.moc"
