/*
 * Drives the main window with bad input and checks two things after each job: the boxes it showed
 * and the files it changed. A data row names a kind of input and the outcome expected of it. The
 * case builds that input in the temporary folder of a fresh Rig, sets up the job through the drive
 * helpers, takes a snapshot, presses the button and waits for the copy. Then it compares the
 * messages and the difference between the snapshots. Where a job should succeed, the expected
 * bytes are mostly worked out from the same fixtures and compared with the written files.
 */
#include "DecodedAudio.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "Mp3Audio.h"
#include "Mp3Fixtures.h"
#include "RepackedJoin.h"
#include "SampleCut.h"
#include "SpecialFiles.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "base/ClockText.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "mp3/Mp3FrameIndex.h"
#include "player/Player.h"
#include "surgery/PartBoundaries.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>
#include <vector>

// Everything a user can get wrong, fed to the real window on the real media service: missing,
// empty, foreign and broken files, folders where files belong and files where folders belong,
// numbers that make no sense, and names no program expects. Each case ends with one clear
// message, or with the sound result, and no file changes that should not.
class TestBadInput : public QObject
{
    Q_OBJECT

    // How long a file written plays, as a closing box names it.
    static QString playLength(const QString& file)
    {
        // Taken from the frames of the finished file, not from a constant, so the expected text
        // follows what was really written. It must be called after the job, when the file exists.
        return clockTextOfMs(Mp3FrameIndex::ofFile(file).lengthMs());
    }

    // One window with its scripted prompts, plus a folder of its own for input and output. Every
    // case builds a new one, so no playlist, message or file passes from one row to the next.
    // Paths given to the window should come from path() or make(), since the snapshots cover this
    // folder alone.
    struct Rig : RealMediaWindowRig
    {
        QTemporaryDir dir;
        // Declared after dir on purpose: members are destroyed in reverse order, so these special
        // files go before the folder that holds them is removed. They are kept here because each
        // must live as long as the case uses its path.
        std::vector<std::unique_ptr<NotAFile>> notFiles;

        Rig()
        {
            // Readable by the ordinary user that the permission cases act as.
            ::chmod(QFile::encodeName(dir.path()), 0755);
        }

        QString path(const QString& name) const { return dir.filePath(name); }
        QStringList messages() const { return prompts.messageSummaries(); }
        FolderSnapshot snapshot() const { return FolderSnapshot(dir.path()); }

        // A file (or folder) of one kind of input under name, the kinds of NotAFile included;
        // "missing" makes nothing.
        QString make(const QString& kind, const QString& name)
        {
            // The order of the tests matters: "folder" and the NotAFile kinds are settled first,
            // "missing" falls through with nothing made, and the rest is written from contentOf().
            // For a NotAFile the path comes from the object itself, so callers should use the
            // returned path and not build it again from the name.
            const QString file = path(name);
            if (kind == "folder")
                QDir().mkpath(file);
            else if (NotAFile::kinds().contains(kind))
                return notFiles.emplace_back(std::make_unique<NotAFile>(kind, file))->path();
            else if (kind != "missing")
                writeFile(file, contentOf(kind));
            return file;
        }
    };

    // A 2.5 s tone: 40,959 bytes that play for 2 whole seconds.
    static QByteArray mp3() { return readFile(fixturePath("tone440-cbr128-stereo.mp3")); }

    // The bytes for a kind that is an ordinary file. A kind it doesn't know gives no bytes at all,
    // which is how "empty" works; a misspelt kind in a row would therefore become an empty file
    // without any warning.
    static QByteArray contentOf(const QString& kind)
    {
        if (kind == "mp3")
            return mp3();
        if (kind == "truncated") // 25,000 bytes, cut short inside a frame: 1.5 s
            return readFile(fixturePath("tone440-truncated.mp3"));
        if (kind == "short") // the first 24 frames of a tone: about 0.6 s
            return readFile(fixturePath("tone440-cbr128-frames-only.mp3")).left(10000);
        if (kind == "text")
            return "These are the words of a song, not its sound.\n";
        return {}; // empty
    }

    // Where the audio of ms starts in the MP3 bytes: the offset of the frame that holds it.
    static qint64 byteAtMs(const QByteArray& bytes, qint64 ms)
    {
        return Mp3FrameIndex::ofBytes(bytes).byteAtMs(ms);
    }

    // Bytes written from an MP3 source, with the source's header frame blanked out: a file
    // written in its place holds that frame rewritten to describe itself, the same size.
    static QByteArray withoutHeaderFrame(QByteArray bytes, const QByteArray& source)
    {
        // The place and size of the frame are looked up in the source, then the same range is
        // overwritten in bytes. This holds as long as the frame has not moved, that is, when new
        // audio goes in behind it. Comparisons pass both sides through here, so the two ranges are
        // equally blank and every other byte still counts. A source with no such frame leaves the
        // bytes as they are.
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(source);
        if (const std::optional<Mp3HeaderFrame>& header = index.headerFrame())
            bytes.replace(header->offset, header->info.bytes.size(),
                          QByteArray(header->info.bytes.size(), '\0'));
        return bytes;
    }

    // The refusal of every job's source that is no regular file; FILE stands for its path.
    static QString notAFile(const QString& file = "FILE")
    {
        // With the default argument the text keeps the word FILE, which suits data rows: they are
        // built before the Rig, and so the real path, exists. The join rows pass FILE1 or FILE2
        // instead.
        return QString("Cannot read \"%1\": the path names a folder or a device, not a file.")
            .arg(file);
    }

    static QString unknownLength(const QString& file)
    {
        // The pair of quotes before "instead" is the player's answer, here an empty one, and is
        // part of the expected text.
        return QString("The play length of \"%1\" is unknown: the player answered \"\" instead "
                       "of a number of milliseconds.")
            .arg(file);
    }

    static QStringList sorted(QStringList list)
    {
        // Sorts a copy, so that two lists of changes can be compared when the order of their
        // entries depends on unusual names.
        list.sort();
        return list;
    }

private slots:
    void cutOfABadSource_data();
    void cutOfABadSource();
    void cutToABadTarget_data();
    void cutToABadTarget();
    void divideOfABadSource_data();
    void divideOfABadSource();
    void divideIntoABadFolder_data();
    void divideIntoABadFolder();
    void typedPartCounts_data();
    void typedPartCounts();
    void joinOfBadFiles_data();
    void joinOfBadFiles();
    void typedInsertTimes_data();
    void typedInsertTimes();
    void playingABadFile_data();
    void playingABadFile();
    void oddNamesWorkEverywhere_data();
    void oddNamesWorkEverywhere();
};

// ---- cut ----

void TestBadInput::cutOfABadSource_data()
{
    // The message column is a template, filled in by the case once it knows the paths. FILE
    // becomes the song's path, and LENGTH the play length of the cut, which can be read only after
    // the cut is written.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deletedWhilePlaying");
    QTest::addColumn<QString>("message"); // FILE stands for the played file
    QTest::addColumn<bool>("saved");

    const QString missing = "Cannot read \"FILE\": the file does not exist.";
    QTest::newRow("missing file") << "missing" << false << missing << false;
    // The file is whole when playback starts and is removed before the cut, so this row reaches
    // the same message as "missing file" by a different way: the window already knows the song.
    QTest::newRow("deleted while playing") << "mp3" << true << missing << false;
    // One row for each special kind, taken from the list that make() also asks. A kind added to
    // NotAFile is tested here without a change to this table.
    for (const QString& kind : NotAFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind << false << notAFile() << false;
    // In varnosk-cli's words, before the save picker asks for a name.
    QTest::newRow("empty file") << "empty" << false
                                << "Cannot tell how long \"FILE\" plays: The file is empty."
                                << false;
    QTest::newRow("text named .mp3")
        << "text" << false
        << "Cannot tell how long \"FILE\" plays: The file holds no MPEG audio that can be played."
        << false;
    // The frames place the times, whatever the play length in whole seconds: 0 s to 1 s of a
    // 0.6 s file is all of it.
    QTest::newRow("shorter than one second")
        << "short" << false
        << "Part of music has been saved successfully\nSaved \"part.mp3\" (LENGTH)." << true;
    QTest::newRow("truncated MP3")
        << "truncated" << false
        << "Part of music has been saved successfully\nSaved \"part.mp3\" (LENGTH)." << true;
}

void TestBadInput::cutOfABadSource()
{
    QFETCH(QString, kind);
    QFETCH(bool, deletedWhilePlaying);
    QFETCH(QString, message);
    QFETCH(bool, saved);

    // The steps build on each other: the song must be in the list and playing before a mark can be
    // set, and the deletion has to come after the start of playback but before the cut. The
    // snapshot follows the deletion, so the removed song isn't counted as a change made by the
    // cut.
    Rig rig;
    const QString song = rig.make(kind, "song.mp3");
    drive::addAndPlay(rig.window, rig.prompts, song);
    if (deletedWhilePlaying)
        QVERIFY(QFile::remove(song));
    drive::markCut(rig.window, 0, 1);
    // A file of 0.6 s may have played out before the presses: the mark is set to 0 s to 1 s
    // as the bar would show it.
    EditModel& edits = rig.window.edits();
    const CutMarkSamples& mark = edits.mark();
    // A source that gives no mark goes on to the cut without one, since there are no edges to move
    // then.
    if (mark.isSet()) {
        edits.moveEdge(CutMarkSamples::Edge::Start, 0);
        // Edges are counted in samples, so the sample rate itself is the position of 1 s: at
        // 44,100 samples a second, the end edge goes to sample 44,100. In a file of 0.6 s the mark
        // cannot reach that far.
        edits.moveEdge(CutMarkSamples::Edge::End, mark.sampleRate());
    }
    const FolderSnapshot before = rig.snapshot();

    drive::cutTo(rig.window, rig.prompts, rig.path("part.mp3"));

    message.replace("FILE", song);
    if (!saved) {
        QCOMPARE(rig.messages(), QStringList{errorBox(message)});
        // An empty list means that a refused cut left nothing behind, not even an empty or
        // half-written part.mp3.
        QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    } else {
        // The cut plays as long as its mark, which the file's end may have shortened.
        message.replace("LENGTH", playLength(rig.path("part.mp3")));
        QCOMPARE(rig.messages(), QStringList{finishBox(message)});
        QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"+part.mp3"});
        // The expected bytes are made from the mark as it stands, not from 0 s and 1 s, so the row
        // with the short file is held to its shortened mark. The song must still be unchanged at
        // this point, because it is read again.
        QCOMPARE(readFile(rig.path("part.mp3")), sampleCutBytes(song, mark.start(), mark.end()));
    }
}

void TestBadInput::cutToABadTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // TARGET stands for the chosen file
    QTest::newRow("read-only folder") << "locked/part.mp3"
                                      << "Cannot write \"TARGET\": permission denied.";
    // The case never makes "gone". For the window that is the same as a folder that vanished after
    // the picker returned it: the chosen path has no parent when the cut is written.
    QTest::newRow("folder deleted after it was chosen")
        << "gone/part.mp3"
        << "Cannot write \"TARGET\": its folder does not exist.";
    QTest::newRow("a folder named .mp3") << "album.mp3"
                                         << "Cannot write \"TARGET\": it is a folder, not a file.";
}

void TestBadInput::cutToABadTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, message);

    Rig rig;
    // All the targets are prepared in each row, so one body serves the whole table and the
    // snapshot starts from the same files each time.
    rig.make("folder", "album.mp3");
    rig.make("folder", "locked");
    // Mode 0555 lets the folder be listed and entered but not written to. The check on the result
    // matters: if the mode were not set, the row would fail later with a less helpful message.
    QVERIFY(::chmod(QFile::encodeName(rig.path("locked")), 0555) == 0);
    drive::addAndPlay(rig.window, rig.prompts, rig.make("mp3", "song.mp3"));
    drive::markCut(rig.window, 0, 1);
    const FolderSnapshot before = rig.snapshot();
    {
        // Root may write to a folder whatever its mode, so under a root account the read-only row
        // would succeed where it should be refused. The block ends the scope as soon as the cut is
        // done, and the comparisons run as the original user.
        UnprivilegedScope ordinaryUser;
        drive::cutTo(rig.window, rig.prompts, rig.path(target));
    }

    QCOMPARE(rig.messages(), QStringList{errorBox(message.replace("TARGET", rig.path(target)))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

// ---- divide ----

void TestBadInput::divideOfABadSource_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // FILE stands for the source
    // Does double duty: it lists the expected changes, and an empty list tells the case that the
    // row is a refusal, which needs an error box in place of a finish box.
    QTest::addColumn<QStringList>("changes");

    const QString divided =
        "Your file has been divided successfully\nWrote 2 parts into \"parts\".";
    QTest::newRow("missing file") << "missing"
                                  << "Cannot read \"FILE\": the file does not exist."
                                  << QStringList();
    for (const QString& kind : NotAFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind << notAFile() << QStringList();
    QTest::newRow("empty file") << "empty"
                                << "Cannot divide \"FILE\": the file is empty." << QStringList();
    // Not MP3: parts of equal bytes, the last one to the end.
    QTest::newRow("text named .mp3")
        << "text" << divided << QStringList{"+parts/Varnosk1.mp3", "+parts/Varnosk2.mp3"};
}

void TestBadInput::divideOfABadSource()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QStringList, changes);

    Rig rig;
    const QString source = rig.make(kind, "song.mp3");
    // Made before the snapshot, so the folder itself does not appear among the changes; only the
    // parts written into it do.
    const QString folder = rig.make("folder", "parts");
    drive::pickDivide(rig.window, rig.prompts, source, folder);
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    // Taken from the table and not from what the window did, so a divide that wrongly succeeds
    // still fails the comparisons below.
    const bool failed = changes.isEmpty();
    message.replace("FILE", source);
    QCOMPARE(rig.messages(), QStringList{failed ? errorBox(message) : finishBox(message)});
    QCOMPARE(before.changesTo(rig.snapshot()), changes);
    const QByteArray bytes = contentOf(kind);
    // The text is 46 bytes long, so each part gets 23. With an odd length the division rounds down
    // and the extra byte would go to the second part, because mid(half) runs to the end.
    const qsizetype half = bytes.size() / 2;
    if (!failed) {
        QCOMPARE(readFile(folder + "/Varnosk1.mp3"), bytes.left(half));
        QCOMPARE(readFile(folder + "/Varnosk2.mp3"), bytes.mid(half));
    }
}

void TestBadInput::divideIntoABadFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message"); // PART stands for the first part's path
    // A divide writes several files, but it is expected to stop at the first one it can't write.
    // So there is a single message, and it names Varnosk1.mp3.
    QTest::newRow("read-only folder") << "locked"
                                      << "Cannot write \"PART\": permission denied.";
    QTest::newRow("folder deleted after it was picked")
        << "gone"
        << "Cannot write \"PART\": its folder does not exist.";
    // The picked "folder" is the song itself, so the first part's path is song.mp3/Varnosk1.mp3,
    // which runs through a regular file.
    QTest::newRow("a file where the folder belongs")
        << "song.mp3"
        << "Cannot write \"PART\": a part of its path is not a folder.";
}

void TestBadInput::divideIntoABadFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);

    Rig rig;
    const QString source = rig.make("mp3", "song.mp3");
    rig.make("folder", "locked");
    QVERIFY(::chmod(QFile::encodeName(rig.path("locked")), 0555) == 0);
    drive::pickDivide(rig.window, rig.prompts, source, rig.path(folder));
    const FolderSnapshot before = rig.snapshot();
    {
        // Covers the wait as well as the click, since the writing may still be going on after the
        // click returns.
        UnprivilegedScope ordinaryUser;
        rig.divide().fltDivide->click();
        drive::awaitCopy(rig.window);
    }

    message.replace("PART", rig.path(folder) + "/Varnosk1.mp3");
    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    // The source is in the snapshot too, so this also shows that the song picked as a folder was
    // not overwritten.
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestBadInput::typedPartCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message"); // FILE stands for the source
    QTest::addColumn<int>("parts");

    const QString noCount = "Please inter divide number";
    // Six texts that give no usable count: nothing, letters, a negative number, a fraction below
    // one half, a minus sign parted from its digit, and an exponent without a number in front. The
    // row names put the text in quotes so that the empty one can still be seen in the test's
    // output.
    for (const char* count : {"", "abc", "-3", "0.4", "- 2", "e5"})
        QTest::addRow("\"%s\"", count) << QString(count) << noCount << 0;
    // Exponents are read as numbers, so the message shows 1000000000 and not the typed "1e9". This
    // count still fits into 32 bits and is refused for being over the limit of 32767 parts.
    QTest::newRow("1e9") << "1e9"
                         << "Cannot divide \"FILE\" into 1000000000 parts: at most 32767 parts "
                            "are possible."
                         << 0;
    QTest::newRow("40000") << "40000"
                           << "Cannot divide \"FILE\" into 40000 parts: at most 32767 parts are "
                              "possible."
                           << 0;
    // Ten thousand million is more than a 32-bit integer can hold, so this is refused earlier than
    // the row above: the message repeats the typed text and names no limit and no file.
    QTest::newRow("1e10") << "1e10"
                          << "Cannot divide into 1e10 parts: the number is too large." << 0;
    const QString divided =
        "Your file has been divided successfully\nWrote 3 parts into \"parts\".";
    QTest::newRow("blanks before 3") << "  3" << divided << 3;
    // 3 times ten to the power of 0 is 3, so the outcome is the same as for a plain 3.
    QTest::newRow("3e0") << "3e0" << divided << 3;
}

void TestBadInput::typedPartCounts()
{
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(int, parts);

    Rig rig;
    const QString source = rig.make("mp3", "song.mp3");
    // The picker is scripted and returns the path it is told, so the folder may be made
    // afterwards. It has to exist before the snapshot and the click.
    drive::pickDivide(rig.window, rig.prompts, source, rig.path("parts"));
    rig.make("folder", "parts");
    // Comes after the picking, so the text under test is what the field holds when the button is
    // pressed.
    rig.divide().txtNumDivide->setText(count);
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    message.replace("FILE", source);
    QCOMPARE(rig.messages(), QStringList{parts == 0 ? errorBox(message) : finishBox(message)});
    QStringList changes;
    // For a count of 3 this expects +parts/Varnosk1.mp3 to +parts/Varnosk3.mp3. With 0 parts the
    // loop doesn't run, and the expected list stays empty, as a refusal needs.
    for (int part = 1; part <= parts; ++part)
        changes.append(QString("+parts/Varnosk%1.mp3").arg(part));
    QCOMPARE(before.changesTo(rig.snapshot()), changes);
}

// ---- join ----

void TestBadInput::joinOfBadFiles_data()
{
    // The index of the option button to press: 0 puts file 2 at the start of file 1, 1 at its end,
    // and 2 at a typed time inside it. File 1 is the one that is rewritten, so "~one.mp3" is the
    // one change a successful row expects.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("kind1");
    QTest::addColumn<QString>("kind2");
    QTest::addColumn<QString>("message"); // FILE1 and FILE2 stand for the two paths
    QTest::addColumn<QStringList>("changes");

    const QString missing1 = "Cannot read \"FILE1\": the file does not exist.";
    // File 1, replaced, goes to the trash.
    const QString inTrash = "\nThe earlier \"one.mp3\" is in the trash.";
    // The second line: file 1's new length.
    const QString ending =
        "File has been attached as a ending successfully\n\"one.mp3\" now plays 0:02.50." + inTrash;
    // The truncated file gives about 1.5 s and the tone 2.5 s, which together make the 4.01 s
    // named here.
    const QString middling =
        "File has been attached as a middling successfully\n\"one.mp3\" now plays 0:04.01." +
        inTrash;
    const int start = 0, end = 1, middle = 2;
    QTest::newRow("file 1 missing") << end << "missing"
                                    << "mp3" << missing1 << QStringList();
    QTest::newRow("file 2 missing")
        << end << "mp3"
        << "missing"
        << "Cannot read \"FILE2\": the file does not exist." << QStringList();
    const QString empty1 = "Cannot join \"FILE1\": the file is empty.";
    QTest::newRow("empty file 2") << end << "mp3"
                                  << "empty"
                                  << "Cannot join \"FILE2\": the file is empty." << QStringList();
    QTest::newRow("empty file 1") << start << "empty"
                                  << "mp3" << empty1 << QStringList();
    QTest::newRow("text named .mp3 as file 2") << end << "mp3"
                                               << "text" << ending << QStringList{"~one.mp3"};
    // Each special kind is tried on both sides of the join and again in the middle mode, which
    // needs the play length of file 1 as well. The message must name the file at fault, so FILE1
    // and FILE2 are not interchangeable.
    for (const QString& kind : NotAFile::kinds()) {
        QTest::addRow("file 1 a %s", qPrintable(kind))
            << end << kind << "mp3" << notAFile("FILE1") << QStringList();
        QTest::addRow("file 2 a %s", qPrintable(kind))
            << start << "mp3" << kind << notAFile("FILE2") << QStringList();
        QTest::addRow("middle, file 1 a %s", qPrintable(kind))
            << middle << kind << "mp3" << notAFile("FILE1") << QStringList();
    }
    QTest::newRow("middle, file 1 missing") << middle << "missing"
                                            << "mp3" << missing1 << QStringList();
    QTest::newRow("middle, file 1 empty") << middle << "empty"
                                          << "mp3" << empty1 << QStringList();
    // At the start or the end, text can be joined as plain bytes, but a place in the middle has to
    // be found by time. Text as file 1 has no play length, so there is nothing to measure the
    // typed second against.
    QTest::newRow("middle, text named .mp3 as file 1")
        << middle << "text"
        << "mp3" << unknownLength("FILE1") << QStringList();
    // The case types 0 min 1 s, while a file of about 0.6 s has no such second. The tone as file 2
    // is fine, so the refusal comes from the time alone.
    QTest::newRow("middle, file 1 shorter than one second") << middle << "short"
                                                            << "mp3"
                                                            << "out of real time" << QStringList();
    QTest::newRow("middle, truncated file 1") << middle << "truncated"
                                              << "mp3" << middling << QStringList{"~one.mp3"};
}

void TestBadInput::joinOfBadFiles()
{
    QFETCH(int, mode);
    QFETCH(QString, kind1);
    QFETCH(QString, kind2);
    QFETCH(QString, message);
    QFETCH(QStringList, changes);

    Rig rig;
    const QString file1 = rig.make(kind1, "one.mp3");
    const QString file2 = rig.make(kind2, "two.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, file2);
    rig.join().optMerge[mode]->click();
    // Filled in for all modes to keep one body for the table; the typed second is what the middle
    // rows are checked against. The two fields belong to the divide form, although the join uses
    // them.
    rig.divide().txtTime[0]->setText("0");
    rig.divide().txtTime[1]->setText("1");
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    message.replace("FILE1", file1).replace("FILE2", file2);
    // Read from the expected text, so the table needs no extra column: the messages of success
    // share this opening.
    const bool joined = message.startsWith("File has been attached");
    QCOMPARE(rig.messages(), QStringList{joined ? finishBox(message) : errorBox(message)});
    QCOMPARE(before.changesTo(rig.snapshot()), changes);
    if (joined && mode == 2) {
        // At the frame of file 1 that holds 1 s.
        const QByteArray old = contentOf(kind1);
        // Found in the original bytes of file 1, because the file on disk has been replaced by
        // now. The rest of file 1 must follow the inserted audio from this same offset.
        const qint64 head = byteAtMs(old, 1000);
        const QString difference = differenceBesideRepackedFrames(
            withoutHeaderFrame(readFile(file1), old),
            withoutHeaderFrame(old.left(head) + joinedAudioOf(contentOf(kind2)) + old.mid(head),
                               old));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestBadInput::typedInsertTimes_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    // Computed when the table is built, with the same frame lookup that the join is held to, so no
    // byte offsets are written down by hand. No insert point can be negative, which leaves -1 free
    // to mean a refusal.
    QTest::addColumn<qint64>("head"); // bytes of file 1 before file 2; -1: refused

    // With both fields empty there is no time at all, and that is refused. One empty field is
    // accepted beside a number, as the row with 0.02 min shows.
    QTest::newRow("nothing typed") << ""
                                   << "" << qint64(-1);
    QTest::newRow("abc abc") << "abc"
                             << "abc" << qint64(-1);
    QTest::newRow("-3 min") << "-3"
                            << "0" << qint64(-1);
    QTest::newRow("-3 s") << "0"
                          << "-3" << qint64(-1);
    QTest::newRow("1e9 min") << "1e9"
                             << "0" << qint64(-1);
    QTest::newRow("40000 min") << "40000"
                               << "0" << qint64(-1);
    // The tone plays for 2 whole seconds, so 2 is the last second that may be typed and 3 is the
    // first one refused.
    QTest::newRow("3 s of 2") << "0"
                              << "3" << qint64(-1);
    // File 1 plays 2.5 s; file 2 goes in at the frame that holds the time.
    QTest::newRow("0.02 min is 1.2 s") << "0.02"
                                       << "" << byteAtMs(mp3(), 1200);
    QTest::newRow("blanks before 1 s") << " 0"
                                       << " 1" << byteAtMs(mp3(), 1000);
    QTest::newRow("the last whole second") << "0"
                                           << "2" << byteAtMs(mp3(), 2000);
}

void TestBadInput::typedInsertTimes()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(qint64, head);

    Rig rig;
    const QString file1 = rig.make("mp3", "one.mp3");
    // File 2 is text, so its bytes go in as they are. That allows an exact comparison below, with
    // no allowance for repacked frames.
    drive::pickJoin(rig.window, rig.prompts, file1, rig.make("text", "two.mp3"));
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText(minutes);
    rig.divide().txtTime[1]->setText(seconds);
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    if (head < 0) {
        QCOMPARE(rig.messages(), QStringList{errorBox("out of real time")});
        // A refused time is also wiped from both fields, so the user starts again from empty ones.
        QCOMPARE(rig.divide().txtTime[0]->text(), QString());
        QCOMPARE(rig.divide().txtTime[1]->text(), QString());
        QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    } else {
        QCOMPARE(rig.messages(),
                 QStringList{finishBox("File has been attached as a middling successfully\n"
                                       "\"one.mp3\" now plays 0:02.50.\nThe earlier \"one.mp3\" "
                                       "is in the trash.")});
        // Expects the first head bytes of the tone, then the 46 bytes of text, then the rest of
        // the tone from head on. A wrong frame, a lost byte or a doubled one would shift what
        // follows and fail.
        QCOMPARE(withoutHeaderFrame(readFile(file1), mp3()),
                 withoutHeaderFrame(mp3().left(head) + contentOf("text") + mp3().mid(head), mp3()));
    }
}

// ---- playlist and player ----

void TestBadInput::playingABadFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<float>("seconds");
    QTest::addColumn<bool>("plays");

    // Four different faults with one outcome: the entry is listed with a length of zero, and the
    // clock does not keep running.
    for (const char* kind : {"missing", "folder", "empty", "text"})
        QTest::newRow(kind) << QString(kind) << " - [00:00]" << 0.0f << false;
    // The length shown is cut down to whole seconds, so 0.6 s reads [00:00] as it does for a
    // broken file. The plays column is what sets the two apart.
    QTest::newRow("shorter than one second") << "short"
                                             << " - [00:00]" << 0.0f << true;
    QTest::newRow("truncated MP3") << "truncated"
                                   << " - [00:01]" << 1.0f << true;
}

void TestBadInput::playingABadFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, tag);
    QFETCH(float, seconds);
    QFETCH(bool, plays);

    Rig rig;
    const QString song = rig.make(kind, "song.mp3");
    const FolderSnapshot before = rig.snapshot();

    drive::addAndPlay(rig.window, rig.prompts, song);
    // Ticks the clock by hand, so the check of the timer below doesn't depend on how much time has
    // passed.
    rig.window.playerController().Tick();

    // The length tag waits for the file's analysis.
    QTRY_COMPARE(rig.cut().lstPlayList->item(0)->text(), "1. song.mp3" + tag);
    QCOMPARE(rig.window.lstPlayListPath()->item(0)->text(), song);
    // The bar counts milliseconds; the tag and this check whole seconds.
    QCOMPARE(qint64(rig.cut().Pos->Length()) / 1000, qint64(seconds));
    // A file that cannot be played stops the clock at its first tick, and says nothing.
    QCOMPARE(rig.window.Timer1()->isActive(), plays);
    QCOMPARE(rig.messages(), QStringList());
    // Adding and playing are reading jobs: they may leave no new file beside the song and no
    // change in it.
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestBadInput::oddNamesWorkEverywhere_data()
{
    QTest::addColumn<QString>("name");
    // Leading, doubled and trailing blanks are all present, so trimming or squeezing the name at
    // any step would lead to a path that does not exist.
    QTest::newRow("blanks") << " my  song .mp3";
    QTest::newRow("quotes") << "say \"hi\" 'there'.mp3";
    QTest::newRow("non-ASCII letters") << "Ünïcödé ß 音楽.mp3";
    // A newline is legal in a Unix file name. It would break a list of files that is stored or
    // split line by line.
    QTest::newRow("newline") << "two\nlines.mp3";
    // These are characters a shell would act on or expand. The name has to reach each job as plain
    // text, or the job would look for some other file.
    QTest::newRow("shell characters") << "a;b&c|d$(e)`f`*?<>.mp3";
    // The quote would close a quoted path early if the name were pasted into a command as text,
    // and the words behind it would then be read as part of that command.
    QTest::newRow("the channel's own words") << "x\" Alias CurrMp3.mp3";
}

// One name through the playlist, the player, the cut, the divide and the join.
void TestBadInput::oddNamesWorkEverywhere()
{
    QFETCH(QString, name);
    Rig rig;
    // Dropping the 4 characters of ".mp3" gives the folder the same odd name, so the folder part
    // of every path is tested along with the file part.
    const QString folderName = "in " + name.chopped(4);
    const QString folder = rig.make("folder", folderName);
    const QString song = folder + "/" + name;
    const QString cut = folder + "/cut " + name;
    writeFile(song, mp3());
    const FolderSnapshot before = rig.snapshot();

    drive::addAndPlay(rig.window, rig.prompts, song);
    // Waits, because the length is added to the entry once the song has been analysed.
    QTRY_COMPARE(rig.cut().lstPlayList->item(0)->text(), "1. " + name + " - [00:02]");
    QCOMPARE(rig.window.lstPlayListPath()->item(0)->text(), song);
    QCOMPARE(qint64(rig.cut().Pos->Length()) / 1000, 2);

    drive::markCut(rig.window, 0, 1);
    drive::cutTo(rig.window, rig.prompts, cut);
    // What the cut of the mark writes, before the join below changes the song.
    const CutMarkSamples& mark = rig.window.cutMarks();
    const QByteArray cutOfTheMark = sampleCutBytes(song, mark.start(), mark.end());
    // Decoded now, since the join at the end rewrites the song and the divided parts have to be
    // compared with what it held before.
    const std::vector<qint16> songPlayed = decodeMp3File(song).samples;
    // The divide runs before the join for the same reason: its parts must come from the unchanged
    // song. The join comes last and uses the file written by the cut as its file 2.
    drive::pickDivide(rig.window, rig.prompts, song, folder);
    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);
    drive::pickJoin(rig.window, rig.prompts, song, cut);
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText("0");
    rig.divide().txtTime[1]->setText("1");
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    // All three jobs report to one list, so this checks their order too, and that no other box
    // came in between. The play lengths are read from the files as they stand after the last job.
    QCOMPARE(rig.messages(),
             (QStringList{finishBox("Part of music has been saved successfully\nSaved \"cut " +
                                    name + "\" (" + playLength(cut) + ")."),
                          finishBox("Your file has been divided successfully\nWrote 2 parts into "
                                    "\"" +
                                    folderName + "\"."),
                          finishBox("File has been attached as a middling successfully\n\"" + name +
                                    "\" now plays " + playLength(song) + ".\nThe earlier \"" +
                                    name + "\" is in the trash.")}));
    // The cut is the cut of its mark's samples; the parts hold their own tags, the rest is the
    // song's bytes.
    const QByteArray old = mp3();
    // The offset comes from the untouched fixture, which has the bytes the song had before the
    // join.
    const qint64 second = byteAtMs(old, 1000);
    const QString difference = differenceBeyondOneLsb(
        decodedInARow({folder + "/Varnosk1.mp3", folder + "/Varnosk2.mp3"}), songPlayed);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QString joinDifference = differenceBesideRepackedFrames(
        withoutHeaderFrame(readFile(song), old),
        withoutHeaderFrame(old.left(second) + joinedAudioOf(readFile(cut)) + old.mid(second), old));
    QVERIFY2(joinDifference.isEmpty(), qPrintable(joinDifference));
    const QString inFolder = "+" + folderName + "/";
    // The names decide where each entry stands in the list, so both sides are sorted. Four entries
    // are expected: two parts and the cut as new files, and the song as changed.
    QCOMPARE(sorted(before.changesTo(rig.snapshot())),
             sorted({inFolder + "Varnosk1.mp3", inFolder + "Varnosk2.mp3", inFolder + "cut " + name,
                     "~" + folderName + "/" + name}));
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
