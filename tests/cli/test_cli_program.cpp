/*
 * Runs the built command line program as a process of its own and checks its exit code, its two
 * output streams and the files it leaves. Arguments and expected messages are written with "@" for
 * the test's temporary folder and expanded just before a run. The files made in initTestCase are
 * shared by the tests that follow, so a test that must change nothing compares the folder before
 * and after, and several others work in a subfolder that they remove. The last tests send signals
 * to runs under way, waiting first until the process is known to be at work.
 */
#include "BlockedCall.h"
#include "CliProcess.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "SpecialFiles.h"
#include "cli/CliUsage.h"
#include "cli/TerminalProgress.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// QTest takes only types known to Qt's meta-type system as columns; theBarShowsOnATerminalOnly has
// one of this enum. The macro specialises a template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(CliProcess::Stderr)

namespace {

constexpr qint64 MiB = 1024 * 1024;

QByteArray fixture(const QString& name)
{
    return readFile(QString(VARNOSK_FIXTURES) + "/" + name);
}

// A song of about ten seconds (10.135): the frames of a tone, four times over.
QByteArray tenSecondSong()
{
    // The fixture is 97 frames with no header frame, so copies simply follow each other as one
    // stream: 388 frames of 1152 samples at 44100 Hz, or 10.1355 s. The expected messages below
    // depend on both the 388 and the 10.135.
    return fixture("tone440-cbr128-frames-only.mp3").repeated(4);
}

// The usage error as the program prints it: the reason, then the usage.
QByteArray usageError(const QString& reason)
{
    // This is the whole of stderr, not a part of it, since the caller compares for equality.
    return ("varnosk-cli: " + reason + "\n\n" + usageText()).toUtf8();
}

// Writes copies of piece one after another, so that a large file costs little memory to make.
void writeRepeated(const QString& path, const QByteArray& piece, qint64 copies)
{
    // The QTest macros return from this function only: a failure here is recorded, but the calling
    // test runs on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count written catches a write that falls short.
    for (qint64 i = 0; i < copies; ++i)
        QCOMPARE(file.write(piece), piece.size());
}

// Each entry of folder with what shows that a file was written or replaced: its size, its inode
// and when it last changed. Cheaper than reading large files, and as telling here.
QStringList identities(const QString& folder)
{
    QStringList entries;
    for (const QString& name : folderEntries(folder)) {
        struct stat info;
        // lstat looks at a link itself and not at its target. An entry that is gone by now is left
        // out, so it shows as a difference between two lists.
        if (::lstat(QFile::encodeName(folder + u'/' + name).constData(), &info) != 0)
            continue;
        // A file replaced by another of the same size still differs by its inode, and one
        // rewritten in place by its time, which is taken to the nanosecond.
        entries << QStringLiteral("%1 %2 bytes, inode %3, changed %4.%5")
                       .arg(name)
                       .arg(info.st_size)
                       .arg(info.st_ino)
                       .arg(info.st_mtim.tv_sec)
                       .arg(info.st_mtim.tv_nsec);
    }
    return entries;
}

} // namespace

// The real varnosk-cli as a script or a person runs it: what it prints, how it ends, and that a
// run that fails or is interrupted leaves every file as it was.
class TestCliProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The folder's arguments: "@name" stands for the path of name in the test's folder.
    QStringList inFolder(const QStringList& arguments) const
    {
        // Only a leading "@" is expanded here, whereas the overload for text below replaces every
        // one, because a message can name several files. Both give the same path for the same
        // name.
        QStringList expanded;
        for (const QString& argument : arguments)
            expanded << (argument.startsWith(u'@') ? path(argument.mid(1)) : argument);
        return expanded;
    }
    QString inFolder(QString text) const { return text.replace(u'@', m_dir.path() + u'/'); }

    // Shared by the two tests that send signals; it has to be called before their first row is
    // added. The exit codes follow the shell's custom of 128 plus the signal's number: SIGINT is 2
    // and gives 130, SIGTERM is 15 and gives 143.
    static void signalColumns()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
    }

private slots:
    void initTestCase()
    {
        // When a check fails in initTestCase, QTest runs none of the tests, so they can rely on
        // all that is made here.
        QVERIFY(m_dir.isValid());
        // An ordinary user may look into the folder; what it may do there is up to each file.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadOther |
                                                        QFile::ExeOther));
        writeFile(path("song.mp3"), tenSecondSong());
        writeFile(path("notes.txt"), "Not a song, only words.\n");
        writeFile(path("mono.mp3"), fixture("tone1k-mono-22k.mp3"));
        // At 128 kbit/s, or 16000 bytes a second, 8000 bytes play for about half a second. The
        // rows that use the file match its length as "0.*".
        writeFile(path("short.mp3"), fixture("tone440-cbr128-frames-only.mp3").left(8000));
        writeFile(path("empty.mp3"), {});
        writeFile(path("locked.mp3"), tenSecondSong());
        // Nobody may read the file now, so the contents have to be written first. Its row runs as
        // the ordinary user.
        QVERIFY(QFile::setPermissions(path("locked.mp3"), QFile::WriteOwner));
        QVERIFY(QDir(m_dir.path()).mkdir("closed"));
        // Write permission is given to no one: the ordinary user can look into the folder and read
        // its song, but can create nothing there.
        QVERIFY(QFile::setPermissions(path("closed"), QFile::ReadOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QDir(m_dir.path()).mkdir("open"));
        // Others may write here, so that the row that reads locked.mp3 can fail only on its source
        // and not on its target.
        QVERIFY(QFile::setPermissions(path("open"), QFile::permissions(path("open")) |
                                                        QFile::WriteOther | QFile::ExeOther));
        writeFile(path("closed/song.mp3"), tenSecondSong());
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::newRow("--help") << QStringList{"--help"} << usageText();
        QTest::newRow("-h") << QStringList{"-h"} << usageText();
        // --help wins even though the divide lacks its file, its folder and a way to divide.
        QTest::newRow("help of a job") << QStringList{"divide", "--help"} << usageText();
        QTest::newRow("--version") << QStringList{"--version"} << versionText();
    }
    // The expected texts come from the same functions as the usage and version themselves, so a
    // change of wording needs no change here. Help that was asked for goes to stdout, unlike the
    // usage after an error.
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        const CliResult result = runCli(arguments);
        QCOMPARE(result.exitCode, 0);
        QTEST(QString::fromUtf8(result.out), "out");
        QCOMPARE(result.err, QByteArray());
    }

    // The reasons stand without the program's name and the usage, which usageError adds. They are
    // compared as written: "@" is expanded in the arguments only.
    void usageErrorsExitWith2AndTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no command") << QStringList() << "no command given";
        QTest::newRow("unknown command")
            << QStringList{"trim", "@song.mp3", "@out.mp3"} << "unknown command \"trim\"";
        // One digit after the colon is refused rather than read as 1:05 or 1:50.
        QTest::newRow("bad time")
            << QStringList{"cut", "@song.mp3", "@out.mp3", "--from", "1:5", "--to", "8"}
            << "--from \"1:5\" is not a time: give seconds (75, 75.5), minutes and seconds "
               "(1:15, 1:15.5) or hours, minutes and seconds (1:02:03.5)";
        QTest::newRow("end before start")
            << QStringList{"cut", "@song.mp3", "@out.mp3", "--from", "8", "--to", "2"}
            << "--to must come after --from";
        QTest::newRow("bad count")
            << QStringList{"divide", "@song.mp3", "@open", "--parts", "0"}
            << "--parts \"0\" is not a number of parts: give a whole number from 1 to 32767";
        QTest::newRow("count that is a word")
            << QStringList{"divide", "@song.mp3", "@open", "--parts", "three"}
            << "--parts \"three\" is not a number of parts: give a whole number from 1 to 32767";
        QTest::newRow("divide without a way to divide")
            << QStringList{"divide", "@song.mp3", "@open"}
            << "divide takes exactly one of --parts, --length, --at-pauses and --cue";
        // No book.cue exists in the folder, yet the complaint is about the options: they are
        // checked before the sheet is looked for.
        QTest::newRow("divide two ways")
            << QStringList{"divide", "@song.mp3", "@open", "--cue", "@book.cue", "--length", "5"}
            << "divide takes only one of --parts, --length, --at-pauses and --cue";
        // The "-1" is taken as the value of --at and not as an option of its own.
        QTest::newRow("bad place")
            << QStringList{"join", "@song.mp3", "@song.mp3", "--at", "-1"}
            << "--at \"-1\" is neither start, end nor a time: give seconds (75, 75.5), "
               "minutes and seconds (1:15, 1:15.5) or hours, minutes and seconds (1:02:03.5)";
    }
    void usageErrorsExitWith2AndTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // Taken before the run, so that even a run that is refused for its arguments is shown to
        // have made no out.mp3 and no parts.
        const FolderSnapshot before(m_dir.path());
        const CliResult result = runCli(inFolder(arguments));
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, usageError(reason));
        QCOMPARE(before.changesTo(FolderSnapshot(m_dir.path())), QStringList());
    }

    void failuresExitWith1AndOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asOrdinaryUser");
        QTest::addColumn<QString>("line"); // "*" stands for any characters but "/"
        // Lets a row leave out the user, which few rows need, and write its arguments as a plain
        // list in braces.
        const auto row = [](const char* name, const QStringList& arguments, const char* line,
                            bool asOrdinaryUser = false) {
            QTest::newRow(name) << arguments << asOrdinaryUser << QString(line);
        };
        row("cut of a missing file",
            {"cut", "@missing.mp3", "@out.mp3", "--from", "1", "--to", "2"},
            "Cannot read \"@missing.mp3\": the file does not exist.");
        row("divide of a missing file", {"divide", "@missing.mp3", "@open", "--parts", "2"},
            "Cannot read \"@missing.mp3\": the file does not exist.");
        row("join of a missing file 1", {"join", "@missing.mp3", "@song.mp3", "--at", "end"},
            "Cannot read \"@missing.mp3\": the file does not exist.");
        row("join at a time into a missing file 1",
            {"join", "@missing.mp3", "@song.mp3", "--at", "0:05"},
            "Cannot read \"@missing.mp3\": the file does not exist.");
        row("join of a missing file 2", {"join", "@song.mp3", "@missing.mp3", "--at", "start"},
            "Cannot read \"@missing.mp3\": the file does not exist.");
        // The name holds a real line break, while the message is expected to show a backslash and
        // an n. Printed raw, it would break the rule of one line that the test checks.
        row("a line break in a name stays on the line",
            {"divide", "@two\nlines.mp3", "@open", "--parts", "2"},
            "Cannot read \"@two\\nlines.mp3\": the file does not exist.");
        row("cut of words", {"cut", "@notes.txt", "@out.mp3", "--from", "1", "--to", "2"},
            "Cannot tell how long \"@notes.txt\" plays: The file holds no MPEG audio that can "
            "be played.");
        row("cut of an empty file", {"cut", "@empty.mp3", "@out.mp3", "--from", "1", "--to", "2"},
            "Cannot tell how long \"@empty.mp3\" plays: The file is empty.");
        row("cut beyond the end", {"cut", "@song.mp3", "@out.mp3", "--from", "1", "--to", "10.5"},
            "\"@song.mp3\" plays for 10.135 seconds; 10.5 seconds lies beyond its end.");
        // Start and end both lie beyond 10.135 seconds; the message names the end.
        row("cut that starts beyond the end",
            {"cut", "@song.mp3", "@out.mp3", "--from", "0:11", "--to", "0:12"},
            "\"@song.mp3\" plays for 10.135 seconds; 12 seconds lies beyond its end.");
        // A frame lasts 26.1 ms. Both times fall into frame 191, counted from 0, which plays from
        // 4.989 to 5.016 s, so no frame is left between the two edges.
        row("cut within one frame, at frame edges",
            {"cut", "@song.mp3", "@out.mp3", "--from", "5.001", "--to", "5.002", "--keep-frames"},
            "Cannot cut \"@song.mp3\": the mark holds no audio.");
        row("divide into more parts than frames",
            {"divide", "@song.mp3", "@open", "--parts", "400"},
            "Cannot divide \"@song.mp3\" into 400 parts: it holds only 388 frames of audio.");
        // A level out of range is a well-formed number, so it is refused by the job with exit code
        // 1 and not as a usage error with 2. The same holds for the length of 0 below.
        row("divide at pauses below -90 dB",
            {"divide", "@song.mp3", "@open", "--at-pauses", "--level", "-120"},
            "Cannot divide \"@song.mp3\" at pauses: the level -120 dB lies outside -90 to 0 dB.");
        row("divide into parts longer than the file",
            {"divide", "@song.mp3", "@open", "--length", "11"},
            "Cannot divide \"@song.mp3\" into parts of 11 seconds: the file plays for only "
            "10.135 seconds.");
        row("divide into parts of no length", {"divide", "@song.mp3", "@open", "--length", "0"},
            "Cannot divide \"@song.mp3\" into parts of 0 seconds: a part must be longer than 0 "
            "seconds.");
        row("divide at a missing cue sheet",
            {"divide", "@song.mp3", "@open", "--cue", "@missing.cue"},
            "Cannot read \"@missing.cue\": the file does not exist.");
        row("join beyond the end", {"join", "@song.mp3", "@song.mp3", "--at", "11"},
            "\"@song.mp3\" plays for 10.135 seconds; 11 seconds lies beyond its end.");
        // The formats are compared wherever the second file is to go, so each of the three places
        // must give the same message.
        for (const char* place : {"start", "0:05", "end"})
            QTest::addRow("join of two formats at %s", place)
                << QStringList{"join", "@song.mp3", "@mono.mp3", "--at", place} << false
                << QStringLiteral("Cannot join \"@mono.mp3\" into \"@song.mp3\": \"@song.mp3\" is "
                                  "MPEG-1 Layer III, 44100 Hz, stereo and \"@mono.mp3\" is MPEG-2 "
                                  "Layer III, 22050 Hz, mono. Files joined must share the sample "
                                  "rate and the number of channels.");
        // A divide makes only the last folder of its path. Here the one above it is missing too,
        // and the message names the first part that could not be written.
        row("divide into a folder whose parent is missing",
            {"divide", "@song.mp3", "@nowhere/chapters", "--parts", "2"},
            "Cannot write \"@nowhere/chapters/Varnosk1.mp3\": its folder does not exist.");
        // The folder could be made, since its parent exists, but the count is refused first. The
        // comparison of the folder before and after would show an empty "chapters" left behind.
        row("divide refused: the missing folder is not made",
            {"divide", "@song.mp3", "@chapters", "--parts", "400"},
            "Cannot divide \"@song.mp3\" into 400 parts: it holds only 388 frames of audio.");
        // The wording follows the number: "1 second lies" here, "2 seconds lies" in the next row.
        row("cut beyond the end of a file shorter than a second",
            {"cut", "@short.mp3", "@out.mp3", "--from", "0", "--to", "1"},
            "\"@short.mp3\" plays for 0.* seconds; 1 second lies beyond its end.");
        row("join beyond the end of a file shorter than two seconds",
            {"join", "@short.mp3", "@song.mp3", "--at", "2"},
            "\"@short.mp3\" plays for 0.* seconds; 2 seconds lies beyond its end.");
        row("cut into a missing folder",
            {"cut", "@song.mp3", "@nowhere/out.mp3", "--from", "1", "--to", "2"},
            "Cannot write \"@nowhere/out.mp3\": its folder does not exist.");
        // The target's folder is open to the ordinary user, which leaves the source as the only
        // thing to refuse.
        row("unreadable file", {"cut", "@locked.mp3", "@open/out.mp3", "--from", "1", "--to", "2"},
            "Cannot read \"@locked.mp3\": permission denied.", true);
        row("divide into a folder that cannot be written",
            {"divide", "@song.mp3", "@closed", "--parts", "2"},
            "Cannot write \"@closed/Varnosk1.mp3\": permission denied.", true);
        row("cut into a folder that cannot be written",
            {"cut", "@song.mp3", "@closed/out.mp3", "--from", "1", "--to", "2"},
            "Cannot write \"@closed/out.mp3\": permission denied.", true);
        // The ordinary user has no trash here: --replace lets the join go as far as the folder.
        row("join in a folder that cannot be written",
            {"join", "@closed/song.mp3", "@song.mp3", "--at", "end", "--replace"},
            "Cannot create \"@closed/.Varnosk-*.part\": permission denied. \"@closed/song.mp3\" "
            "is unchanged.",
            true);
    }
    void failuresExitWith1AndOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asOrdinaryUser);
        QFETCH(QString, line);
        const FolderSnapshot before(m_dir.path());
        // The ordinary user matters in the rows about permissions, because a test run as root
        // would be let through everywhere.
        const CliResult result =
            runCli(inFolder(arguments),
                   asOrdinaryUser ? CliProcess::User::Ordinary : CliProcess::User::Same);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        // The pattern is anchored at both ends, so any text beyond the expected line fails the
        // match. The star covers what a row cannot know beforehand, such as the random part of a
        // temporary file's name.
        const QRegularExpression expected(
            QRegularExpression::wildcardToRegularExpression("varnosk-cli: " + inFolder(line)));
        // The last byte is taken off for the match. The two checks after this one show that it was
        // a line break, and the only one.
        QVERIFY2(expected.match(QString::fromUtf8(result.err.chopped(1))).hasMatch(),
                 result.err.constData());
        QVERIFY(result.err.endsWith('\n'));
        QCOMPARE(result.err.count('\n'), 1);
        QCOMPARE(before.changesTo(FolderSnapshot(m_dir.path())), QStringList());
    }

    void sourcesThatAreNoFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments"); // SOURCE stands for the source
        // The word SOURCE is used instead of "@", because the path comes from the object made in
        // the test and not from a name in the folder.
        const std::pair<const char*, QStringList> jobs[] = {
            {"cut", {"cut", "SOURCE", "@out.mp3", "--from", "0", "--to", "1"}},
            {"divide", {"divide", "SOURCE", "@open", "--parts", "2"}},
            {"join into file 1", {"join", "SOURCE", "@song.mp3", "--at", "end"}},
            {"join at a time into file 1", {"join", "SOURCE", "@song.mp3", "--at", "0:05"}},
            {"join of file 2", {"join", "@song.mp3", "SOURCE", "--at", "start"}},
        };
        // Every kind is tried in each of the five places where a job takes a source, as a join at
        // a time and a join at the end may reach the file by different ways.
        for (const auto& [job, arguments] : jobs)
            for (const QString& kind : NotAFile::kinds())
                QTest::addRow("%s, %s", job, qPrintable(kind)) << kind << arguments;
    }
    void sourcesThatAreNoFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, arguments);
        // Made before the snapshot, so that whatever it puts into the folder counts as having been
        // there, and kept until the run is over.
        const NotAFile source(kind, path("special.mp3"));
        const FolderSnapshot before(m_dir.path());

        // SOURCE is filled in after the "@" names, so the source's path is not expanded itself.
        const CliResult result =
            runCli(inFolder(arguments).replaceInStrings("SOURCE", source.path()));

        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err),
                 "varnosk-cli: Cannot read \"" + source.path() +
                     "\": the path names a folder or a device, not a file.\n");
        QCOMPARE(before.changesTo(FolderSnapshot(m_dir.path())), QStringList());
    }

    // As split tools do, a divide makes the parts' folder when only that last folder is missing,
    // and says so unless asked to be quiet.
    void aDivideMakesTheLastFolder_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("err");
        // The folder made is told by its full path, the folder written into by its last name
        // alone.
        QTest::newRow("told") << QStringList{}
                              << "Made the folder \"@made/chapters\".\n"
                                 "Wrote 2 parts into \"chapters\".\n";
        QTest::newRow("quiet") << QStringList{"--quiet"} << "";
    }
    void aDivideMakesTheLastFolder()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, err);
        // The folder "made" must exist and "chapters" must not. An earlier row that failed skipped
        // its own removal at the end, so it is cleared here as well.
        QDir(path("made")).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkdir("made"));
        // The path is typed with a slash at its end, which the expected message does not show.
        const CliResult result = runCli(inFolder(
            QStringList{"divide", "@song.mp3", "@made/chapters/", "--parts", "2"} + options));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.err), inFolder(err));
        QCOMPARE(QDir(path("made/chapters")).entryList(QDir::Files),
                 (QStringList{"Varnosk1.mp3", "Varnosk2.mp3"}));
        QDir(path("made")).removeRecursively();
    }

    // Parts of a length, named as asked, each tagged with its number.
    void aDivideByLengthNamesAndTagsItsParts()
    {
        // The song of 10.135 s gives parts of 4, 4 and about 2.1 s, hence the three names. The
        // divide makes the folder itself.
        QDir(path("named")).removeRecursively();
        const CliResult result = runCli(inFolder(
            {"divide", "@song.mp3", "@named", "--length", "0:04", "--name", "Part %n.mp3"}));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(path("named")).entryList(QDir::Files),
                 (QStringList{"Part 1.mp3", "Part 2.mp3", "Part 3.mp3"}));
        for (int part = 1; part <= 3; ++part) {
            const QByteArray bytes = readFile(path(QString("named/Part %1.mp3").arg(part)));
            QCOMPARE(bytes.left(3), QByteArray("ID3"));
            // The number is written with the count of parts, so the first part is expected to hold
            // "1/3".
            const QByteArray number = QString("%1/3").arg(part).toUtf8();
            // The track number, in UTF-16 after a byte order mark.
            QByteArray utf16("\xFF\xFE", 2);
            // Digits and the slash are ASCII, so in little-endian UTF-16 each is its own byte
            // followed by a zero: "1/3" becomes 31 00 2F 00 33 00 after the mark.
            for (const char c : number)
                utf16 += QByteArray(1, c) + '\0';
            QVERIFY2(bytes.contains("TRCK") && bytes.contains(utf16), number.constData());
        }
        QDir(path("named")).removeRecursively();
    }

    // %0n pads the part's number with zeros to the width of the count, %00n to that width and to
    // two digits at least, %02n to two digits, so that the parts sort in their order by name.
    void aNameCanPadTheNumber_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QStringList>("names");
        // The names are listed as QDir sorts them, which puts an unpadded 10 and 11 before 2.
        QTest::newRow("%n of 11") << "Part %n.mp3"
                                  << "11" << QStringList{"Part 1.mp3", "Part 10.mp3", "Part 11.mp3",
                                                         "Part 2.mp3", "Part 3.mp3",  "Part 4.mp3",
                                                         "Part 5.mp3", "Part 6.mp3",  "Part 7.mp3",
                                                         "Part 8.mp3", "Part 9.mp3"};
        QTest::newRow("%0n of 11")
            << "Part %0n.mp3"
            << "11" << QStringList{"Part 01.mp3", "Part 02.mp3", "Part 03.mp3", "Part 04.mp3",
                                   "Part 05.mp3", "Part 06.mp3", "Part 07.mp3", "Part 08.mp3",
                                   "Part 09.mp3", "Part 10.mp3", "Part 11.mp3"};
        // The count has one digit, so the width is 1 and nothing is padded. The next row shows the
        // same count with the minimum of two digits.
        QTest::newRow("%0n of 3") << "%0n.mp3"
                                  << "3" << QStringList{"1.mp3", "2.mp3", "3.mp3"};
        QTest::newRow("%00n of 3") << "%00n.mp3"
                                   << "3" << QStringList{"01.mp3", "02.mp3", "03.mp3"};
        QTest::newRow("%00n of 11")
            << "%00n.mp3"
            << "11" << QStringList{"01.mp3", "02.mp3", "03.mp3", "04.mp3", "05.mp3", "06.mp3",
                                   "07.mp3", "08.mp3", "09.mp3", "10.mp3", "11.mp3"};
        QTest::newRow("%02n of 3")
            << "%02n - Book.mp3"
            << "3" << QStringList{"01 - Book.mp3", "02 - Book.mp3", "03 - Book.mp3"};
    }
    void aNameCanPadTheNumber()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, parts);
        QFETCH(QStringList, names);
        // The divide has to start without the folder, as parts left by another row would show
        // among the names.
        QDir(path("padded")).removeRecursively();
        const CliResult result = runCli(
            inFolder({"divide", "@song.mp3", "@padded", "--parts", parts, "--name", pattern}));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(path("padded")).entryList(QDir::Files), names);
        QDir(path("padded")).removeRecursively();
    }

    // --cue names the parts by their number and title unless --name says otherwise.
    void aCueSheetNamesThePartsByTitle_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("names");
        // The slash in the title cannot be part of a file name and becomes an underscore. The
        // second track has no title, so it is named after its number.
        QTest::newRow("by number and title")
            << QStringList() << QStringList{"01 In_Out.mp3", "02 Track 02.mp3"};
        // The first track has no performer of its own and takes the sheet's, "Band"; the second
        // has "Guest".
        QTest::newRow("by artist and title")
            << QStringList{"--name", "%a - %t.mp3"}
            << QStringList{"Band - In_Out.mp3", "Guest - Track 02.mp3"};
    }
    void aCueSheetNamesThePartsByTitle()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, names);
        QDir(path("album")).removeRecursively();
        // Cue times are minutes, seconds and frames, so 00:05:00 is 5 s and lies within the song.
        // The a.wav that the sheet names does not exist here: what is divided is the file on the
        // command line.
        writeFile(path("album.cue"), "PERFORMER \"Band\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n"
                                     "TITLE \"In/Out\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                                     "PERFORMER \"Guest\"\nINDEX 01 00:05:00\n");
        const CliResult result = runCli(inFolder(
            QStringList{"divide", "@song.mp3", "@album", "--cue", "@album.cue"} + options));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(path("album")).entryList(QDir::Files), names);
        QDir(path("album")).removeRecursively();
        QFile::remove(path("album.cue"));
    }

    // A part that would have the name of the file being divided is refused before anything is
    // written.
    void aNameOfTheSourceIsRefused()
    {
        // The title "song" and the pattern "%t.mp3" give song.mp3, and the parts go into the
        // folder where the source of that name lies.
        writeFile(path("songs.cue"), "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"song\"\n"
                                     "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:05:00\n");
        // Taken after the cue sheet is written, which would otherwise count as a change.
        const FolderSnapshot before(m_dir.path());
        const CliResult result = runCli({"divide", path("song.mp3"), m_dir.path(), "--cue",
                                         path("songs.cue"), "--name", "%t.mp3"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err),
                 QString("varnosk-cli: Cannot divide \"%1\": part 1 would be written over it, as "
                         "\"song.mp3\". Choose another folder or name.\n")
                     .arg(path("song.mp3")));
        QCOMPARE(before.changesTo(FolderSnapshot(m_dir.path())), QStringList());
        QFile::remove(path("songs.cue"));
    }

    // A tag whose frame claims more than the tag holds cannot be read: a cut and a join carry it
    // whole, a divide leaves it out, and each says so unless asked to be quiet.
    void aTagThatCannotBeReadIsTold_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("err");
        // A cut and a join say the same about the tag; only the lines around it differ.
        const QString carried =
            "The tag of \"@badtag.mp3\" could not be read; it was carried as it was.\n";
        // The row is the first to write out.mp3, so its text tells of no earlier file. The quiet
        // row at the end finds that cut in place and says nothing.
        QTest::newRow("cut") << QStringList{"cut", "@badtag.mp3", "@out.mp3", "--from",
                                            "1",   "--to",        "3"}
                             << "Saved \"out.mp3\" (0:02.00).\n" + carried;
        // Twice 10.1355 s makes 20.27 s. A join changes its first file, which is why the test
        // writes badtag.mp3 anew for each row.
        QTest::newRow("join") << QStringList{"join", "@badtag.mp3", "@song.mp3", "--at", "end"}
                              << "\"badtag.mp3\" now plays 0:20.27.\n" + carried +
                                     "The earlier \"badtag.mp3\" is in the trash.\n";
        QTest::newRow("divide")
            << QStringList{"divide", "@badtag.mp3", "@badparts", "--parts", "2"}
            << "Made the folder \"@badparts\".\nWrote 2 parts into \"badparts\".\n"
               "The tag of \"@badtag.mp3\" could not be read; it was left out.\n";
        QTest::newRow("quiet") << QStringList{"cut", "@badtag.mp3", "@out.mp3", "--from",
                                              "1",   "--to",        "3",        "--quiet"}
                               << "";
    }
    void aTagThatCannotBeReadIsTold()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        // The four bytes after the name are the frame's size, here 65536, though only five bytes
        // follow: the encoding and "Song". The lengths are passed on their own, because the
        // literals hold zero bytes that would end them early.
        const QByteArray frames =
            QByteArray("TIT2\x00\x01\x00\x00\x00\x00", 10) + QByteArray("\0Song", 5);
        // The tag's own size is right: its last byte is set to the 15 bytes of the frame, which
        // fits the 7 bits that such a byte can hold. Only the frame inside claims too much.
        writeFile(path("badtag.mp3"), QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) +
                                          char(frames.size()) + frames + tenSecondSong());
        // The divide row expects to be told that the folder was made, so it must not exist yet.
        QDir(path("badparts")).removeRecursively();
        const CliResult result = runCli(inFolder(arguments));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.err), inFolder(err));
        QDir(path("badparts")).removeRecursively();
    }

    void theBarShowsOnATerminalOnly_data()
    {
        QTest::addColumn<CliProcess::Stderr>("stderrTo");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("bar");
        // The order of the rows counts: this one finds the folder "open" without parts and expects
        // no word of earlier ones. The pipe row comes after two divides and does expect it.
        QTest::newRow("terminal") << CliProcess::Stderr::Terminal << false << true;
        QTest::newRow("terminal, quiet") << CliProcess::Stderr::Terminal << true << false;
        QTest::newRow("pipe") << CliProcess::Stderr::Pipe << false << false;
    }
    void theBarShowsOnATerminalOnly()
    {
        QFETCH(CliProcess::Stderr, stderrTo);
        QFETCH(bool, quiet);
        QFETCH(bool, bar);
        // Frame edges: four parts of equal bytes, a quarter of the bar each.
        QStringList arguments =
            inFolder({"divide", "@song.mp3", "@open", "--parts", "4", "--keep-frames"});
        if (quiet)
            arguments << "--quiet";
        // The parts of an earlier row go to the trash, which one line after the bar tells.
        const bool replaces = QFile::exists(path("open/Varnosk1.mp3"));
        // Whether parts were there is looked up before the process starts, since the run writes
        // the same names itself.
        CliProcess run(arguments, stderrTo);
        const CliResult result = run.finish();
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray());
        // The first part's tag at 0, four steps of 25, each drawn, and the line cleared at the
        // end.
        const QByteArray drawn = TerminalProgress::line(0) + TerminalProgress::line(25) +
                                 TerminalProgress::line(50) + TerminalProgress::line(75) +
                                 TerminalProgress::line(100) + "\r" +
                                 QByteArray(TerminalProgress::line(0).size() - 1, ' ') + "\r";
        // Then, on a line of their own, the parts written and where the earlier ones went.
        // A terminal ends its lines with a carriage return too.
        const QByteArray newline = stderrTo == CliProcess::Stderr::Terminal ? "\r\n" : "\n";
        const QByteArray wrote = quiet ? "" : "Wrote 4 parts into \"open\"." + newline;
        // Only the pipe row both replaces parts and speaks, which is why the line ends in a bare
        // newline.
        const QByteArray inTrash = replaces && !quiet ? "4 earlier parts are in the trash.\n" : "";
        // Compared whole: without a terminal, or with --quiet, not even a stray carriage return of
        // the bar may appear.
        QCOMPARE(result.err, (bar ? drawn : QByteArray()) + wrote + inTrash);
    }

    void linksNoGuiOrSoundLibrary()
    {
        const QString ldd = QStandardPaths::findExecutable("ldd");
        QVERIFY2(!ldd.isEmpty(), "ldd is missing");
        QProcess process;
        // ldd lists the libraries that others pull in as well, so an indirect link to the GUI
        // would show too.
        process.start(ldd, {cliExecutable()});
        QVERIFY(process.waitForFinished());
        const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Shows that ldd gave a real listing. On empty output the checks for absent libraries
        // would pass without meaning anything.
        QVERIFY2(libraries.contains("libQt6Core.so"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libQt6Gui"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libQt6Widgets"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libSDL2"), qPrintable(libraries));
        QVERIFY2(libraries.contains("libmpg123.so"), qPrintable(libraries));
    }

    // A call that would wait for ever (here the first write of the job, which waits for a byte
    // on stdin) ends with the first signal, and the job then stops as between two chunks.
    void aSignalEndsAWaitingCall_data()
    {
        signalColumns();
        // Each job names files in a subfolder of its own, so that the snapshot covers the sources
        // and the older targets alone.
        const std::pair<const char*, QStringList> jobs[] = {
            {"cut", {"cut", "@waiting/song.mp3", "@waiting/cut.mp3", "--from", "1", "--to", "9"}},
            {"divide", {"divide", "@waiting/song.mp3", "@waiting", "--parts", "3"}},
            {"join", {"join", "@waiting/song.mp3", "@waiting/notes.txt", "--at", "end"}},
        };
        for (const auto& [job, arguments] : jobs) {
            QTest::addRow("%s, Ctrl+C", job) << arguments << SIGINT << 130;
            QTest::addRow("%s, kill", job) << arguments << SIGTERM << 143;
        }
    }
    void aSignalEndsAWaitingCall()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        const QString waiting = path("waiting");
        // mkpath also succeeds when the folder exists, as it does from the second row on.
        QVERIFY(QDir(m_dir.path()).mkpath("waiting"));
        writeFile(path("waiting/song.mp3"), tenSecondSong());
        writeFile(path("waiting/notes.txt"), "Not a song, only words.\n");
        // The targets of the cut and of the divide's first part exist beforehand, so the test
        // shows that older files survive and not merely that no new ones appear.
        writeFile(path("waiting/cut.mp3"), "an older cut");
        writeFile(path("waiting/Varnosk1.mp3"), "an older part");
        const FolderSnapshot before(waiting);

        // This build of the program waits on stdin in its first write, which holds the job still
        // at a known point.
        CliProcess run(inFolder(arguments), CliProcess::Stderr::Pipe, CliProcess::User::Same,
                       QStringLiteral(VARNOSK_WAITING_CLI));
        // The signal must not come before the process is blocked in that read: sent earlier, it
        // would end a run that had not reached the call in question.
        QVERIFY(waitForBlockedRead(run.processId(), STDIN_FILENO, 60000));
        run.sendSignal(signal);
        const CliResult result = run.finish();

        QTEST(result.exitCode, "exitCode");
        // Here stderr is a pipe, so the line ends in a bare newline and no bar comes before it.
        QCOMPARE(result.err, QByteArray("varnosk-cli: interrupted; no file was changed\n"));
        QCOMPARE(before.changesTo(FolderSnapshot(waiting)), QStringList());
    }

    void anInterruptLeavesEveryFileAsItWas_data()
    {
        signalColumns();
        // long.mp3 plays for about 10485 s, so 10000 lies within it and nearly the whole file has
        // to be copied.
        QTest::newRow("cut, Ctrl+C")
            << QStringList{"cut", "@big/long.mp3", "@big/cut.mp3", "--from", "1", "--to", "10000"}
            << SIGINT << 130;
        QTest::newRow("divide, Ctrl+C")
            << QStringList{"divide", "@big/long.mp3", "@big", "--parts", "3"} << SIGINT << 130;
        QTest::newRow("divide, kill")
            << QStringList{"divide", "@big/long.mp3", "@big", "--parts", "3"} << SIGTERM << 143;
        // The file joined into is data.bin, which must keep its size, inode and time like the
        // rest.
        QTest::newRow("join at the end, Ctrl+C")
            << QStringList{"join", "@big/data.bin", "@big/long.mp3", "--at", "end"} << SIGINT
            << 130;
        QTest::newRow("join at the start, kill")
            << QStringList{"join", "@big/data.bin", "@big/long.mp3", "--at", "start"} << SIGTERM
            << 143;
    }
    void anInterruptLeavesEveryFileAsItWas()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        const QString big = path("big");
        // The two large files take some 350 MiB, so the first row makes them and the others use
        // them again. That works because an interrupted job leaves them alone.
        if (!QFileInfo::exists(big)) {
            QVERIFY(QDir(m_dir.path()).mkdir("big"));
            // Large enough that the copy is still under way when the signal arrives.
            writeRepeated(path("big/long.mp3"), fixture("tone440-cbr128-frames-only.mp3"),
                          160 * MiB / 40542);
            // 192 pieces of just over 1 MiB each.
            writeRepeated(path("big/data.bin"), patternBytes(MiB + 7), 192);
        }
        // Written anew for each row, and before the list is taken, since writing changes the
        // file's time.
        writeFile(path("big/cut.mp3"), "an older cut");
        const QStringList before = identities(big);

        // The bar is drawn on a terminal only, and the test needs it to know when the copy has
        // begun.
        CliProcess run(inFolder(arguments), CliProcess::Stderr::Terminal);
        // The bar shows once the copy runs.
        QVERIFY(run.waitForTerminal("%", 60000));
        run.sendSignal(signal);
        const CliResult result = run.finish();

        QTEST(result.exitCode, "exitCode");
        // How much of the bar was drawn depends on when the signal came, so only the end is
        // compared. The carriage return in front shows that the message starts at the left edge of
        // the line. A failure prints the last 200 bytes.
        QVERIFY2(result.err.endsWith("\rvarnosk-cli: interrupted; no file was changed\r\n"),
                 result.err.right(200).constData());
        // A target replaced by a new file would show by its inode, even if its contents were the
        // same.
        QCOMPARE(identities(big), before);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included after it
// defines the meta-object of a class declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestCliProgram)
#include "test_cli_program.moc"
