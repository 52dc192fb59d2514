// The real varnosk-cli taking ranges out of a file and putting back what a job replaced: its
// closing lines, its exit codes and messages, a label list giving the bytes the same ranges give,
// and restore after a join and after a removal over the file itself.
#include "CliProcess.h"
#include "EdgeSources.h"
#include "GeneratedFiles.h"
#include "TrashContents.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Runs the command-line program on a generated song and compares its exit code, its error output
// and the bytes it leaves on disk with fixed expectations. initTestCase fills m_song and m_jingle
// once, before the tests, which then only read them. Each test, or each row of a table-driven one,
// lays a new copy of the song through songFolder, so a job that writes over song.mp3 can be judged
// against m_song and cannot disturb the next test. The restore tests depend on the song's path as
// well, because the trash is looked up by it.
class TestCliRemove : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_song; // 6 s of music-like audio, CBR 128 kbit/s
    QString m_jingle;

    // A folder of its own with the song in it, as song.mp3.
    QString songFolder()
    {
        // The path comes back without a trailing slash, so callers add "/song.mp3" and the like
        // themselves.
        const QString folder = freshFolder(m_dir.path());
        writeFile(folder + "/song.mp3", m_song);
        return folder;
    }

private slots:
    void initTestCase()
    {
        for (const EdgeSources::Source& source : EdgeSources::write(m_dir.path())) {
            // The song is picked by its exact name; if no source bears it, m_song stays empty and
            // the tests would lay an empty song.mp3.
            if (source.name == "CBR 128 joint stereo")
                m_song = readFile(source.path);
        }
        m_jingle = EdgeSources::writeJingle(freshFolder(m_dir.path()), {"-b", "128"});
    }

    void removesAndSaysWhat()
    {
        const QString folder = songFolder();
        const CliResult result = runCli({"remove", folder + "/song.mp3", folder + "/song-clean.mp3",
                                         "--range", "0-1", "--range", "2-2.5"});
        QCOMPARE(result.exitCode, 0);
        // The ranges add up to 1 + 0.5 = 1.5 s, and 6 - 1.5 leaves the 4.5 s reported.
        QCOMPARE(result.err, "Removed 2 ranges (0:01.50) from \"song.mp3\"; \"song-clean.mp3\" "
                             "plays 0:04.50.\n");
        QCOMPARE(readFile(folder + "/song.mp3"), m_song);
    }

    // Microseconds as editors write them, and lines the reader passes over.
    void aLabelListGivesTheBytesOfTheSameRanges()
    {
        const QString folder = songFolder();
        // The backslash line and the blank one must add no range, while the last line counts
        // although its label is empty: three ranges in all, those given as options below.
        writeFile(folder + "/labels.txt", "0.250000\t1.125000\tcough\r\n"
                                          "\\\t120.000000\t2400.000000\r\n"
                                          "\r\n"
                                          "3.500000\t4.750000\tadvert\r\n"
                                          "5.000000\t5.250000\t\r\n");
        const CliResult listed = runCli({"remove", folder + "/song.mp3", folder + "/listed.mp3",
                                         "--ranges", folder + "/labels.txt", "-q"});
        QCOMPARE(listed.exitCode, 0);
        const CliResult given =
            runCli({"remove", folder + "/song.mp3", folder + "/given.mp3", "--range", "0.25-1.125",
                    "--range", "3.5-4.75", "--range", "5-5.25", "-q"});
        QCOMPARE(given.exitCode, 0);
        QCOMPARE(readFile(folder + "/listed.mp3"), readFile(folder + "/given.mp3"));
        // Equal files alone would also pass if neither run removed anything. The ranges take out
        // 0.875 + 1.25 + 0.25 = 2.375 s, so about 60% of the song should remain, well under three
        // quarters.
        QVERIFY(readFile(folder + "/listed.mp3").size() < m_song.size() * 3 / 4);
    }

    // Qt Test calls this first and then runs the test once per row. In these rows exit code 2 goes
    // with options that are wrong in themselves, and 1 with requests that fail on what the song or
    // the label file holds. The folder is not known yet, so "@" stands in for it.
    void wrongRequestsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The start, 1, is fine; the end is refused because its seconds have a single digit after
        // the colon.
        QTest::newRow("unreadable time")
            << QStringList{"--range", "1-1:7"} << QByteArray() << 2
            << "--range \"1-1:7\" is not a range FROM-TO: for each time, give seconds (75, "
               "75.5), minutes and seconds (1:15, 1:15.5) or hours, minutes and seconds "
               "(1:02:03.5)";
        QTest::newRow("reversed range")
            << QStringList{"--range", "3-2"} << QByteArray() << 2
            << "--range \"3-2\" is empty: its end must come after its start";
        QTest::newRow("empty range") << QStringList{"--range", "2.5-2.5"} << QByteArray() << 2
                                     << "--range \"2.5-2.5\" is empty: its end must come after "
                                        "its start";
        QTest::newRow("no range") << QStringList{"--snap"} << QByteArray() << 2
                                  << "remove needs --range or --ranges";
        QTest::newRow("past the end")
            << QStringList{"--range", "5-7"} << QByteArray() << 1
            << "\"@/song.mp3\" plays for 0:06.00; the range 0:05.00–0:07.00 runs past its end.";
        QTest::newRow("malformed line")
            << QStringList{"--ranges", "@/labels.txt"}
            << QByteArray("1.000000\t2.000000\tone\n2.5 3.0 two\n") << 1
            << "\"@/labels.txt\" line 2 is not a range: give its start and end in seconds and a "
               "label, separated by tabs, such as 12.5, 14.25 and advert.";
        QTest::newRow("reversed line")
            << QStringList{"--ranges", "@/labels.txt", "--range", "0-1"}
            << QByteArray("\n\n4.000000\t3.000000\tthree\n") << 1
            << "\"@/labels.txt\" line 3 is not a range: its end does not come after its start.";
        // The ranges overlap from 3.5 to 4 s, and only together do they cover 0 to 6 s, the whole
        // song.
        QTest::newRow("everything")
            << QStringList{"--range", "0-4", "--range", "3.5-0:06"} << QByteArray() << 1
            << "Cannot remove ranges from \"@/song.mp3\": the ranges hold all of its audio, and "
               "nothing would be left.";
    }

    void wrongRequestsWriteNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, labels);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString folder = songFolder();
        // Rows with empty labels get no labels.txt.
        if (!labels.isEmpty())
            writeFile(folder + "/labels.txt", labels);
        for (QString& option : options)
            option.replace(u'@', folder);
        // Taken after the song and any label file are laid, so that only what the run itself adds
        // or removes can make a difference.
        const QStringList before = folderEntries(folder);
        const CliResult result =
            runCli(QStringList{"remove", folder + "/song.mp3", folder + "/out.mp3"} + options);
        QCOMPARE(result.exitCode, exitCode);
        // Only the first line is compared; whatever follows it goes unchecked.
        QCOMPARE(QString::fromLocal8Bit(result.err).section(u'\n', 0, 0),
                 "varnosk-cli: " + QString(message).replace(u'@', folder));
        QCOMPARE(folderEntries(folder), before);
    }

    void restoreTakesBackAJoin()
    {
        const QString folder = songFolder();
        const QString song = folder + "/song.mp3";
        QCOMPARE(runCli({"join", song, m_jingle, "--at", "end", "-q"}).exitCode, 0);
        const QByteArray joined = readFile(song);
        // Without this, a join that changed nothing would let the restore check below pass for no
        // reason.
        QVERIFY(joined != m_song);

        const CliResult restored = runCli({"restore", song});
        QCOMPARE(restored.exitCode, 0);
        QVERIFY2(QRegularExpression("^Restored \"song.mp3\" as it was on \\d{4}-\\d\\d-\\d\\d at "
                                    "\\d\\d:\\d\\d:\\d\\d; the file it replaced is in the "
                                    "trash.\n$")
                     .match(QString::fromLocal8Bit(restored.err))
                     .hasMatch(),
                 restored.err.constData());
        QCOMPARE(readFile(song), m_song);
        // The joined file is in the trash in its place, and a second restore brings it back.
        const TrashContents trash(homeTrashFolder());
        // The restore swaps the two versions: the joined bytes are now in the trash under the
        // song's path, and the original has left it.
        QCOMPARE(trash.holding(song, joined), 1);
        QCOMPARE(trash.holding(song, m_song), 0);
        QCOMPARE(runCli({"restore", song, "-q"}).exitCode, 0);
        QCOMPARE(readFile(song), joined);
    }

    void restoreTakesBackARemovalOverTheFile()
    {
        const QString folder = songFolder();
        const QString song = folder + "/song.mp3";
        // Input and output are the same path, so the original survives only in the trash, from
        // which the restore below must fetch it.
        const CliResult removed =
            runCli({"remove", song, song, "--range", "1-2", "--snap", "--replace"});
        QCOMPARE(removed.exitCode, 0);
        QVERIFY2(removed.err.endsWith("The earlier \"song.mp3\" is in the trash.\n"),
                 removed.err.constData());
        QVERIFY(readFile(song).size() < m_song.size());

        QCOMPARE(runCli({"restore", song, "-q"}).exitCode, 0);
        QCOMPARE(readFile(song), m_song);
    }

    void restoreWithNothingInTheTrashFails()
    {
        // Other tests leave songs of the same name in the trash; a folder of its own gives this
        // one a path with no earlier copy.
        const QString folder = songFolder();
        const QString song = folder + "/song.mp3";
        const CliResult result = runCli({"restore", song});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, ("varnosk-cli: Cannot restore \"" + song +
                              "\": the trash holds no earlier copy of it.\n")
                                 .toLocal8Bit());
        QCOMPARE(readFile(song), m_song);
        // A missing file name is a usage error, hence 2 and not the 1 of a restore that finds
        // nothing.
        QCOMPARE(runCli({"restore"}).exitCode, 2);
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCliRemove)
#include "test_cli_remove.moc"
