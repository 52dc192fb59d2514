// Cue sheets as rippers and hand editors write them: the tracks' INDEX 01 times, their titles
// and performers, and the one line that says why a sheet cannot be used.
#include "surgery/CueSheet.h"

#include <QTest>

namespace {

// A track as number, start in frames of 1/75 s, title and performer, joined for comparing.
QStringList tracksOf(const CueSheet& sheet)
{
    QStringList tracks;
    for (const CueTrack& track : sheet.tracks)
        tracks << QStringLiteral("%1 %2 %3 / %4 (line %5)")
                      .arg(track.number)
                      .arg(track.start)
                      .arg(track.title, track.performer)
                      .arg(track.line);
    return tracks;
}

const QByteArray album = "REM GENRE Rock\r\n"
                         "PERFORMER \"The Band\"\r\n"
                         "TITLE \"Live\"\r\n"
                         "FILE \"Live.wav\" WAVE\r\n"
                         "  TRACK 01 AUDIO\r\n"
                         "    TITLE \"Opening\"\r\n"
                         "    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 AUDIO\r\n"
                         "    TITLE \"Second Song\"\r\n"
                         "    PERFORMER \"Guest\"\r\n"
                         "    INDEX 00 03:58:50\r\n"
                         "    INDEX 01 04:00:74\r\n";

} // namespace

// Feeds whole sheets as bytes to parseCueSheet(). One table holds sheets that must give a title
// and tracks with an empty error, the other sheets that must give an exact error text and no
// tracks; the last test turns frame counts back into text.
class TestCueSheet : public QObject
{
    Q_OBJECT

private slots:
    void tracksAreRead_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tracks");
        // 04:00:74 is 240 s times 75 plus 74, or 18074 frames; the INDEX 00 before it has no
        // effect on the start. Track 1 names no performer and takes the album's, while track 2
        // keeps its own. The line is that of INDEX 01, not of TRACK.
        QTest::newRow("an album, CR LF, a pregap")
            << album << "Live"
            << QStringList{"1 0 Opening / The Band (line 7)",
                           "2 18074 Second Song / Guest (line 12)"};
        // 123:04:05 is 7384 s times 75 plus 5, or 553805 frames: minutes run on past 99 because
        // the format has no hours.
        QTest::newRow("minutes past 99, lower case, unquoted, LF")
            << QByteArray("file book.mp3 MP3\ntrack 1 audio\nindex 01 00:00:00\ntrack 2 audio\n"
                          "title Chapter Two\nindex 01 123:04:05\n")
            << "" << QStringList{"1 0  /  (line 3)", "2 553805 Chapter Two /  (line 6)"};
        // The byte order mark must be dropped before the first line is read, or TITLE would not be
        // recognised. The album's title is not passed on to the track, whose title stays empty.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")
            << QString::fromUtf8("Café") << QStringList{"1 0  /  (line 3)"};
        // These bytes are not valid UTF-8. 0x93, 0x94 and 0x80 are curly quotes and the euro sign
        // in Windows-1252 but control characters in Latin-1, so the row tells the two encodings
        // apart. Only the straight outer quotes are removed.
        QTest::newRow("Windows-1252")
            << QByteArray(
                   "TITLE \"Caf\xE9 \x93quoted\x94 \x80\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")
            << QString::fromUtf8("Café “quoted” €") << QStringList{"1 0  /  (line 3)"};
        QTest::newRow("no FILE line at all") << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:01\n")
                                             << "" << QStringList{"1 1  /  (line 2)"};
    }
    void tracksAreRead()
    {
        QFETCH(QByteArray, sheet);
        const CueSheet read = parseCueSheet(sheet);
        // An empty error is the sign that the sheet can be used.
        QCOMPARE(read.error, QString());
        QTEST(read.title, "title");
        QTEST(tracksOf(read), "tracks");
    }

    void sheetsThatCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("error");
        QTest::newRow("a second FILE")
            << album + "FILE \"Other.wav\" WAVE\r\nTRACK 03 AUDIO\r\nINDEX 01 09:00:00\r\n"
            << "line 13 names a second FILE (the first is on line 4); one sheet must describe "
               "one file";
        // A second has 75 frames, numbered 0 to 74, so 74 in the album above is the highest that
        // passes.
        QTest::newRow("frames of 75")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:75\n")
            << "line 2 gives the time \"00:00:75\", which is not mm:ss:ff with seconds below 60 "
               "and frames below 75";
        QTest::newRow("seconds of 60")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:60:00\n")
            << "line 2 gives the time \"00:60:00\", which is not mm:ss:ff with seconds below 60 "
               "and frames below 75";
        QTest::newRow("a time of two fields")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 04:00\n")
            << "line 2 gives the time \"04:00\", which is not mm:ss:ff with seconds below 60 and "
               "frames below 75";
        QTest::newRow("a track without INDEX 01")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 01:00:00\n"
                          "TRACK 03 AUDIO\nINDEX 01 02:00:00\n")
            << "line 3 starts a TRACK without an INDEX 01";
        // No further TRACK follows here, so the check must also be made at the end of the sheet.
        QTest::newRow("the last track without INDEX 01")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n")
            << "line 3 starts a TRACK without an INDEX 01";
        QTest::newRow("times that go back")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 05:00:00\nTRACK 02 AUDIO\nINDEX 01 04:00:00\n")
            << "line 4 places track 2 at 04:00:00, not after the track before it (05:00:00)";
        // Equal starts are refused like falling ones, since the first of the two tracks would have
        // no length.
        QTest::newRow("two tracks at one time")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 05:00:00\nTRACK 02 AUDIO\nINDEX 01 05:00:00\n")
            << "line 4 places track 2 at 05:00:00, not after the track before it (05:00:00)";
        QTest::newRow("an INDEX before any TRACK")
            << QByteArray("INDEX 01 00:00:00\n") << "line 1 gives an INDEX 01 before any TRACK";
        QTest::newRow("a second INDEX 01")
            << QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n")
            << "line 3 gives a second INDEX 01 for one TRACK";
        QTest::newRow("a TRACK without number")
            << QByteArray("TRACK AUDIO\n") << "line 1 holds no track number: \"TRACK AUDIO\"";
        QTest::newRow("no track") << QByteArray("TITLE \"Nothing\"\n")
                                  << "the sheet holds no TRACK";
        // Lines with unknown words are passed over, so a binary file ends in the same error as a
        // sheet without tracks.
        QTest::newRow("not a cue sheet")
            << QByteArray("\x89PNG\r\n\x1A\n", 8) << "the sheet holds no TRACK";
    }
    void sheetsThatCannotBeUsed()
    {
        QFETCH(QByteArray, sheet);
        const CueSheet read = parseCueSheet(sheet);
        QTEST(read.error, "error");
        // An error leaves no tracks behind, even in the row with a second FILE, where two complete
        // tracks come before it.
        QCOMPARE(read.tracks.size(), 0);
    }

    void timesReadAsTheyAreWritten()
    {
        // The way back from frames: 18074 is 240 s and 74 frames, hence 04:00:74. Fields have at
        // least two digits, and minutes may have more.
        QCOMPARE(cueTimeText(0), QString("00:00:00"));
        QCOMPARE(cueTimeText(18074), QString("04:00:74"));
        QCOMPARE(cueTimeText(553805), QString("123:04:05"));
    }
};

QTEST_GUILESS_MAIN(TestCueSheet)
#include "test_cue_sheet.moc"
