// Album splits: the parts of a cue sheet are named "NN Title.mp3" and tagged with the sheet's
// album fields; --name patterns; names that would write over the source or over each other are
// refused before anything is written; what a divide knows of its names before it reads the audio.
#include "CopyWatch.h"
#include "FfprobeTags.h"
#include "GeneratedFiles.h"
#include "RunFfmpeg.h"
#include "SurgeryErrorOf.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Tag.h"
#include "mp3/Mp3Tags.h"
#include "surgery/CutOrDivide.h"
#include "surgery/PartNames.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The ffprobe names of the fields our reader reads too.
const QMap<QString, Id3v2Text> readerFields{
    {"title", Id3v2Text::Title}, {"artist", Id3v2Text::Performer},
    {"album", Id3v2Text::Album}, {"album_artist", Id3v2Text::AlbumArtist},
    {"date", Id3v2Text::Date},   {"genre", Id3v2Text::Genre},
    {"track", Id3v2Text::Track},
};

// The first ID3v2 tag in front of the audio, read by our own parser, so that a part's tag can be
// checked by a second reader beside ffprobe. Leading tags of other kinds are skipped; nullopt
// means that no ID3v2 tag was found.
std::optional<Id3v2Tag> leadingTag(const QString& file)
{
    ByteWindow window(file);
    for (const Mp3Tag& tag : findMp3Tags(window).leading) {
        if (tag.kind == Mp3TagKind::Id3v2)
            return Id3v2Tag::parse(window.copy(tag.offset, tag.size));
    }
    return std::nullopt;
}

// INDEX 01 of track n at n - 1 seconds, as mm:ss:ff; titled, track n is "Song n".
QByteArray sheetOfSeconds(int count, bool titled = false)
{
    // Untitled, the FILE line is followed by two lines a track, so a sheet of 2 tracks has 5
    // lines; the test of a second FILE counts on that for its line number.
    QByteArray sheet = "FILE \"album.wav\" WAVE\n";
    for (int track = 1; track <= count; ++track) {
        const int seconds = track - 1;
        sheet += QStringLiteral("TRACK %1 AUDIO\n").arg(track, 2, 10, QLatin1Char('0')).toUtf8();
        if (titled)
            sheet += QStringLiteral("TITLE \"Song %1\"\n").arg(track).toUtf8();
        // Track 62 starts at 61 seconds, which gives 01:01:00. The frames stay 00, so each cut
        // falls on a whole second.
        sheet += QStringLiteral("INDEX 01 %1:%2:00\n")
                     .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return sheet;
}

// The names of untitled tracks under the default cue pattern: both %1 take the same padded number,
// so track 7 gives "07 Track 07.mp3". Two digits suit counts up to 99.
QStringList trackNames(int count)
{
    QStringList names;
    for (int track = 1; track <= count; ++track)
        names += QStringLiteral("%1 Track %1.mp3").arg(track, 2, 10, QLatin1Char('0'));
    return names;
}

using PartTagsSeen = QMap<int, QMap<QString, QString>>; // part → ffprobe name → value

} // namespace

// Each test divides a generated source into a folder of its own and then reads back the names,
// tags or refusal. CopyWatch brings the m_bar and m_files that Divide reports to, and QObject has
// to stay the first base for moc.
class TestAlbumParts : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<int, QString> m_sources; // by ID3v2 version

    // 100 seconds of tone with a tag of title, artist, album and composer, in version major.
    QString source(int major)
    {
        // Encoded on first use and then shared by the later tests of that version, so a test that
        // could write over its source must work on a copy, as namesThatClashAreRefused does.
        if (!m_sources.contains(major)) {
            const QString path = QStringLiteral("%1/album-v2%2.mp3").arg(m_dir.path()).arg(major);
            // The tag's fields are what the expected values lean on: "Whole" turns up in part
            // names and titles, and the artist, album and composer show what a cue sheet leaves
            // alone.
            if (!runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=100", "-ac", "1",
                            "-b:a", "32k", "-id3v2_version", QString::number(major), "-metadata",
                            "title=Whole", "-metadata", "artist=Source Artist", "-metadata",
                            "album=Source Album", "-metadata", "composer=Composer", path}))
                qFatal("ffmpeg is not installed: scripts/install-deps installs it");
            m_sources.insert(major, path);
        }
        return m_sources.value(major);
    }

    // A request to divide the shared source by the given sheet, with the name pattern left at its
    // default. Tests change the mode, pattern or source afterwards.
    DivideRequest cueRequest(const QByteArray& sheet, int major)
    {
        DivideRequest request;
        request.source = source(major);
        request.folder = freshFolder(m_dir.path());
        request.mode = DivideMode::CueSheet;
        // The sheet lies in a folder apart from the parts, so a listing of request.folder can be
        // compared with the part names alone.
        request.cueSheet = freshFolder(m_dir.path()) + "/album.cue";
        writeFile(request.cueSheet, sheet);
        return request;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Qt Test calls this before every data row too, so no row sees what an earlier divide
    // reported.
    void init() { resetWatch(); }

    // Rows give a pattern, the part's number, the count of parts, a title and an artist, then the
    // file name they must make. The first ones settle how numbers are padded, the later ones what
    // becomes of signs a file name cannot hold.
    void namesOfPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("name");
        QTest::newRow("number and title") << AlbumPartName << 7 << 99 << "Intro"
                                          << ""
                                          << "07 Intro.mp3";
        // The default pattern does not pad, even with 12 parts, and has no use for the title.
        QTest::newRow("number alone") << DefaultPartName << 3 << 12 << "x"
                                      << ""
                                      << "Varnosk3.mp3";
        // A digit after the zero fixes the width: two digits, though 5 parts need one.
        QTest::newRow("two digits of 5 parts") << "Part %02n.mp3" << 3 << 5 << ""
                                               << ""
                                               << "Part 03.mp3";
        // %0n takes its width from the count: 1000 has four digits, so 42 becomes 0042.
        QTest::newRow("width of 1000 parts") << "%0n.mp3" << 42 << 1000 << ""
                                             << ""
                                             << "0042.mp3";
        QTest::newRow("width of 9 parts") << "%0n %t.mp3" << 3 << 9 << "x"
                                          << ""
                                          << "3 x.mp3";
        // %00n is the wider of two digits and the count's own width: 9 parts give 03, and 100
        // parts in the next row give 007.
        QTest::newRow("two digits at least of 9 parts") << "%00n %t.mp3" << 3 << 9 << "x"
                                                        << ""
                                                        << "03 x.mp3";
        QTest::newRow("two digits at least of 100 parts") << "%00n.mp3" << 7 << 100 << ""
                                                          << ""
                                                          << "007.mp3";
        QTest::newRow("artist and title") << "%a - %t.mp3" << 1 << 2 << "Song"
                                          << "Band"
                                          << "Band - Song.mp3";
        // Each forbidden sign becomes one underscore and the blank after the colon stays, so
        // "AC/DC: Live" turns into "AC_DC_ Live".
        QTest::newRow("slash and colon") << AlbumPartName << 2 << 9 << "AC/DC: Live"
                                         << ""
                                         << "02 AC_DC_ Live.mp3";
        // Seven forbidden signs between a and b make seven underscores; a run is not merged into
        // one.
        QTest::newRow("every forbidden sign") << AlbumPartName << 1 << 1 << "a\\*?\"<>|b"
                                              << ""
                                              << "01 a_______b.mp3";
        // Tab and DEL (0x7F) are replaced like the forbidden signs, and the one at the end is kept
        // as an underscore.
        QTest::newRow("control characters") << AlbumPartName << 1 << 1 << "a\tb\x7f"
                                            << ""
                                            << "01 a_b_.mp3";
        // Dots and blanks are stripped from the title's end in whatever mix they come, before the
        // pattern's ".mp3" follows.
        QTest::newRow("trailing dots and blanks") << AlbumPartName << 1 << 1 << "Wait for it... . "
                                                  << ""
                                                  << "01 Wait for it.mp3";
        // The artist goes through the same cleaning as the title: the slash is replaced and the
        // final dot dropped.
        QTest::newRow("artist with a slash") << "%n %a.mp3" << 1 << 1 << ""
                                             << "A/B."
                                             << "1 A_B.mp3";
        QTest::newRow("letters beyond ASCII") << AlbumPartName << 4 << 10 << "Ärger über Çağ"
                                              << ""
                                              << "04 Ärger über Çağ.mp3";
        // The limit is in UTF-8 bytes, not letters: "01 " takes 3, 124 letters of 2 bytes take 248
        // and ".mp3" takes 4, which makes exactly 255. The title is shortened, never the number or
        // the extension.
        QTest::newRow("a long title of two-byte letters")
            << AlbumPartName << 1 << 10 << QString(300, QChar(0xE9)) << ""
            << "01 " + QString(124, QChar(0xE9)) + ".mp3";
        // Again 3 + 62 * 4 + 4 = 255 bytes. Each of these signs is two QChars, so a cut that
        // counted QChars could leave half a sign at the end.
        QTest::newRow("a long title of four-byte letters")
            << AlbumPartName << 1 << 10 << QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(100) << ""
            << "01 " + QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(62) + ".mp3";
    }
    void namesOfPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(int, part);
        QFETCH(int, parts);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        const QString name = partName(pattern, {part, parts, title, artist});
        QTEST(name, "name");
        // 255 bytes is the longest file name that common Linux file systems take.
        QVERIFY(name.toUtf8().size() <= 255);
    }

    // An empty error means that the pattern is accepted, as in the last two rows.
    void patternsRefused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("error");
        const QString needs = "needs %n (the part's number) or %t (its title)";
        QTest::newRow("no field") << "part.mp3" << needs;
        QTest::newRow("the artist alone") << "%a.mp3" << needs;
        QTest::newRow("a folder") << "%n/%t.mp3"
                                  << "must be a file name, without \"/\"";
        // Accepted here although two parts may share a title: such a clash depends on the actual
        // titles and is refused by Divide itself, as namesThatClashAreRefused shows.
        QTest::newRow("the title alone") << "%t.mp3"
                                         << "";
        QTest::newRow("a padded number") << "%02n.mp3"
                                         << "";
    }
    void patternsRefused()
    {
        QFETCH(QString, pattern);
        QTEST(partPatternError(pattern), "error");
    }

    // Each sheet divides a source of 100 s whose tag holds a title, artist, album and composer.
    void cueSheetsNameAndTagTheParts_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("major");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<PartTagsSeen>("tags");
        // Track 2 has its own performer and track 3 has neither title nor performer, so one sheet
        // covers a track's own fields and what stands in for them.
        const QByteArray album = "REM GENRE \"Hard Rock\"\nREM DATE 1999-05-01\n"
                                 "PERFORMER \"The Band\"\nTITLE \"Live: Here/There\"\n"
                                 "FILE \"album.wav\" WAVE\n"
                                 "TRACK 01 AUDIO\nTITLE \"Intro...\"\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nTITLE \"AC/DC: Ärger\"\nPERFORMER \"Guest\"\n"
                                 "INDEX 01 00:10:00\nTRACK 03 AUDIO\nINDEX 01 00:20:00\n";
        // Cleaning touches the file names alone: the tags expected below keep "Intro..." and
        // "AC/DC: Ärger" as the sheet writes them. The untitled track 3 is named by its number.
        const QStringList albumNames{"01 Intro.mp3", "02 AC_DC_ Ärger.mp3", "03 Track 03.mp3"};
        const QMap<QString, QString> albumFields{{"album", "Live: Here/There"},
                                                 {"album_artist", "The Band"},
                                                 {"genre", "Hard Rock"},
                                                 {"composer", "Composer"}};
        // Takes the common fields by value and lays the part's own over them, so albumFields stays
        // the same for the next part; a key found in both takes the value from more.
        const auto with = [](QMap<QString, QString> fields, const QMap<QString, QString>& more) {
            fields.insert(more);
            return fields;
        };
        // Track 3 falls back twice: its title is the source's with the part's place added, "Whole
        // (3/3)", and its artist is the sheet's album performer.
        QTest::newRow("album fields, version 2.4")
            << album << 4 << albumNames
            << PartTagsSeen{
                   {1, with(albumFields, {{"title", "Intro..."},
                                          {"artist", "The Band"},
                                          {"date", "1999-05-01"},
                                          {"track", "1/3"}})},
                   {2, with(albumFields,
                            {{"title", "AC/DC: Ärger"}, {"artist", "Guest"}, {"track", "2/3"}})},
                   {3, with(albumFields,
                            {{"title", "Whole (3/3)"}, {"artist", "The Band"}, {"track", "3/3"}})}};
        // The same sheet on a version 2.3 source: of the date 1999-05-01 only 1999 is kept.
        QTest::newRow("album fields, version 2.3: the year alone")
            << album << 3 << albumNames
            << PartTagsSeen{{1, with(albumFields, {{"title", "Intro..."}, {"date", "1999"}})}};
        // Without a PERFORMER or an album TITLE in the sheet, the source's artist and album pass
        // to the parts, while title and track number are still set for each.
        QTest::newRow("no album fields: the source's stay")
            << QByteArray("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                          "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:50:00\n")
            << 4 << QStringList{"01 One.mp3", "02 Two.mp3"}
            << PartTagsSeen{{2,
                             {{"title", "Two"},
                              {"artist", "Source Artist"},
                              {"album", "Source Album"},
                              {"composer", "Composer"},
                              {"track", "2/2"}}}};
        // Track 99 starts at 98 seconds, so the last part runs for the 2 seconds left of the 100.
        // The tags are checked at both ends of the run.
        QTest::newRow("99 tracks of one second")
            << sheetOfSeconds(99) << 3 << trackNames(99)
            << PartTagsSeen{{1, {{"track", "1/99"}, {"title", "Whole (1/99)"}}},
                            {99, {{"track", "99/99"}, {"title", "Whole (99/99)"}}}};
    }
    // Divides by the sheet, then checks the folder's names and reads each listed part with ffprobe
    // and our own reader. Fields that a row does not list are not compared.
    void cueSheetsNameAndTagTheParts()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(int, major);
        QFETCH(QStringList, names);
        QFETCH(PartTagsSeen, tags);
        const DivideRequest request = cueRequest(sheet, major);

        // Known before the audio is read, as the window asks about them.
        writeFile(request.folder + "/" + names.last(), "earlier part");
        // Exactly the one file put there is reported, and the divide then replaces it: its tag is
        // read back below in the rows that list the last part.
        QCOMPARE(DivideNames(request).existing(), QStringList{request.folder + "/" + names.last()});

        QCOMPARE(Divide(request, m_bar, m_files), QString());

        // In order as a file list sorts them.
        QCOMPARE(folderEntries(request.folder), names);
        for (auto part = tags.begin(); part != tags.end(); ++part) {
            // Parts count from 1, the list of names from 0.
            const QString file = request.folder + "/" + names[part.key() - 1];
            const QMap<QString, QString> probed = ffprobeTags(file);
            const std::optional<Id3v2Tag> read = leadingTag(file);
            QVERIFY(read);
            // The parts keep the ID3v2 version of the source's tag.
            QCOMPARE(read->major(), major);
            for (auto field = part->begin(); field != part->end(); ++field) {
                QCOMPARE(probed.value(field.key()), field.value());
                // The composer has no entry in readerFields, so ffprobe alone vouches for it.
                if (readerFields.contains(field.key()))
                    QCOMPARE(read->text(readerFields.value(field.key())), field.value());
            }
        }
    }

    // By default a track's number is padded to the width of the count and to two digits at least,
    // as rippers name an album's tracks, so that they sort by name across albums too; %0n asked
    // for pads to the width of the count alone.
    void cueNumbersHaveTwoDigitsAtLeast_data()
    {
        QTest::addColumn<int>("tracks");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("digits");
        QTest::newRow("2 tracks") << 2 << "" << 2;
        QTest::newRow("10 tracks") << 10 << "" << 2;
        // The most tracks of one second that the source holds: track 100 starts at 99 seconds, and
        // the number then needs three digits.
        QTest::newRow("100 tracks") << 100 << "" << 3;
        QTest::newRow("2 tracks by %0n") << 2 << "%0n %t.mp3" << 1;
        QTest::newRow("10 tracks by %0n") << 10 << "%0n %t.mp3" << 2;
    }
    void cueNumbersHaveTwoDigitsAtLeast()
    {
        QFETCH(int, tracks);
        QFETCH(QString, pattern);
        QFETCH(int, digits);
        DivideRequest request = cueRequest(sheetOfSeconds(tracks, true), 4);
        request.namePattern = pattern;
        QStringList names;
        // Only the leading number is padded: track 2 of 10 is "02 Song 2.mp3".
        for (int track = 1; track <= tracks; ++track)
            names += QStringLiteral("%1 Song %2.mp3")
                         .arg(track, digits, 10, QLatin1Char('0'))
                         .arg(track);

        QCOMPARE(Divide(request, m_bar, m_files), QString());

        QCOMPARE(folderEntries(request.folder), names);
    }

    // The expected message holds the source's path as %1, which the test fills in, since the
    // folder differs from run to run.
    void namesThatClashAreRefused_data()
    {
        QTest::addColumn<QString>("sourceName"); // the source, copied into the parts' folder
        QTest::addColumn<int>("mode");           // 0 equal parts, 3 a cue sheet
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message"); // %1 the source
        QTest::newRow("a cue sheet's name of the source")
            << "01 Intro.mp3" << 3 << ""
            << "Cannot divide \"%1\": part 1 would be written over it, "
               "as \"01 Intro.mp3\". Choose another folder or name.";
        // Equal parts by the default pattern, with the count left as DivideRequest sets it; it
        // must be 2 or more for part 2 to meet the source's name.
        QTest::newRow("a number's name of the source")
            << "Varnosk2.mp3" << 0 << ""
            << "Cannot divide \"%1\": part 2 would be written over "
               "it, as \"Varnosk2.mp3\". Choose another folder or name.";
        QTest::newRow("a pattern's name of the source")
            << "Part 1.mp3" << 0 << "Part %n.mp3"
            << "Cannot divide \"%1\": part 1 would be "
               "written over it, as \"Part 1.mp3\". Choose "
               "another folder or name.";
        QTest::newRow("two tracks of one title")
            << "album.mp3" << 3 << "%t.mp3"
            << "Cannot divide \"%1\": parts 1 and 2 would both be "
               "named \"Intro.mp3\". Choose another name.";
        // In a file name %t is the source's plain title, without the "(1/2)" that a part's title
        // tag gets, so all equal parts would be "Whole.mp3".
        QTest::newRow("equal parts by the source's title")
            << "album.mp3" << 0 << "%t.mp3"
            << "Cannot divide \"%1\": parts 1 and 2 would both be "
               "named \"Whole.mp3\". Choose another name.";
    }
    void namesThatClashAreRefused()
    {
        QFETCH(QString, sourceName);
        QFETCH(int, mode);
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        DivideRequest request = cueRequest("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Intro\"\n"
                                           "INDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Intro\"\n"
                                           "INDEX 01 00:50:00\n",
                                           4);
        request.mode = mode == 3 ? DivideMode::CueSheet : DivideMode::EqualParts;
        request.namePattern = pattern;
        // The bytes are read before request.source is pointed at the copy. The divide then
        // threatens that copy and not the shared source that other tests use.
        const QByteArray sourceBytes = readFile(request.source);
        request.source = request.folder + "/" + sourceName;
        writeFile(request.source, sourceBytes);

        const SurgeryError error = errorOf([&] { Divide(request, m_bar, m_files); });

        QCOMPARE(error.description(), message.arg(request.source));
        // The refusal must come before any writing: the source is still alone in the folder, and
        // its bytes are unchanged.
        QCOMPARE(folderEntries(request.folder), QStringList{sourceName});
        QCOMPARE(readFile(request.source), sourceBytes);
    }

    void aSheetOfTwoFilesIsRefused()
    {
        const DivideRequest request = cueRequest(
            sheetOfSeconds(2) + "FILE \"b.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:05:00\n", 4);
        const SurgeryError error = errorOf([&] { Divide(request, m_bar, m_files); });
        QCOMPARE(error.description(),
                 QString("Cannot divide \"%1\" at the times of \"%2\": line 6 names a second FILE "
                         "(the first is on line 1); one sheet must describe one file.")
                     .arg(request.source, request.cueSheet));
        QCOMPARE(folderEntries(request.folder), QStringList());
        // With a sheet that cannot be used there are no names to ask about, so the list is empty
        // and the error is left to Divide.
        QCOMPARE(DivideNames(request).existing(), QStringList());
    }

    // The ways whose count only the audio tells know the rule their names follow.
    void namesKnownBeforeTheAudio_data()
    {
        QTest::addColumn<int>("mode"); // 0 equal parts, 1 length, 3 a cue sheet
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("earlier");
        // The same files lie in the folder for each row, near misses among them: "Varnosk.mp3" has
        // no number, "1 One.mp3" is not padded and "03 Two.mp3" has the wrong number for its
        // title.
        const QStringList present{"Varnosk1.mp3", "Varnosk12.mp3", "Varnosk.mp3",
                                  "other.mp3",    "1 One.mp3",     "01 One.mp3",
                                  "02 Two.mp3",   "03 Two.mp3",    "Whole - 7.mp3"};
        // The count is known, so part 12 of 2 cannot come about and "Varnosk12.mp3" is not
        // claimed.
        QTest::newRow("2 equal parts") << 0 << "" << present << QStringList{"Varnosk1.mp3"};
        // How many parts a length gives is not known yet, so a file with any number in the
        // number's place counts as an earlier part.
        QTest::newRow("parts of a length")
            << 1 << "" << present << QStringList{"Varnosk1.mp3", "Varnosk12.mp3"};
        // The title comes from the source's tag, which can be read without the audio; the number
        // stays open, so 7 fits.
        QTest::newRow("parts of a length, by title")
            << 1 << "%t - %n.mp3" << present << QStringList{"Whole - 7.mp3"};
        QTest::newRow("a cue sheet")
            << 3 << "" << present << QStringList{"01 One.mp3", "02 Two.mp3"};
    }
    void namesKnownBeforeTheAudio()
    {
        QFETCH(int, mode);
        QFETCH(QString, pattern);
        QFETCH(QStringList, present);
        QFETCH(QStringList, earlier);
        DivideRequest request =
            cueRequest("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                       "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:50:00\n",
                       4);
        // The sheet stays set in the request in the other two modes as well, where it must not
        // affect the names.
        request.mode = mode == 0   ? DivideMode::EqualParts
                       : mode == 1 ? DivideMode::Length
                                   : DivideMode::CueSheet;
        request.namePattern = pattern;
        for (const QString& name : present)
            writeFile(request.folder + "/" + name, "earlier");

        const DivideNames names(request);

        QStringList found = names.existing();
        // existing() is not held to an order. Only this side is sorted, so a row has to list its
        // earlier files in sorted order.
        found.sort();
        QStringList expected;
        for (const QString& name : earlier)
            expected += request.folder + "/" + name;
        QCOMPARE(found, expected);
        for (const QString& name : present)
            QCOMPARE(names.mayWrite(request.folder + "/" + name), earlier.contains(name));
        // A matching name is not enough: the same file name outside the request's folder may not
        // be written.
        QVERIFY(!names.mayWrite(m_dir.path() + "/" + earlier.first()));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAlbumParts)
#include "test_album_parts.moc"
