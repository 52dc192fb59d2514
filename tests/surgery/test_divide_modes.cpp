// The ways to divide on a recording of tones with silences of known places and lengths (0.3 s,
// 0.8 s, 1.5 s and 3 s, quiet noise under them), in CBR and VBR: where the parts start, that
// their audio frames together are the source's, and what their tags tell (read by ffprobe).
#include "CopyWatch.h"
#include "FfprobeTags.h"
#include "GeneratedFiles.h"
#include "Mp3Audio.h"
#include "PausedRecording.h"
#include "SurgeryErrorOf.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/CutOrDivide.h"
#include "surgery/PartBoundaries.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// Lets the mode be a data column of the two tables below.
Q_DECLARE_METATYPE(DivideMode)

class TestDivideModes : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Paths of the recordings already made, by kind. Encoding takes place once for each kind, and
    // the tests share the file, so they must only read it.
    QMap<QString, QString> m_sources;

    QString source(const QString& kind)
    {
        // "cbr" is encoded at a constant 128 kbit/s, and whatever other kind is asked for by
        // variable quality. The fresh folder keeps the source away from the parts, whose folder is
        // counted later.
        if (!m_sources.contains(kind))
            m_sources[kind] = PausedRecording::make(freshFolder(m_dir.path()), kind + ".mp3",
                                                    kind == "cbr" ? QStringList{"-b:a", "128k"}
                                                                  : QStringList{"-q:a", "2"});
        return m_sources[kind];
    }

    QString cueSheet(const QByteArray& text)
    {
        // The sheet gets a folder of its own, so it does not appear among the files of the divided
        // folder.
        const QString path = freshFolder(m_dir.path()) + "/sheet.cue";
        writeFile(path, text);
        return path;
    }

    // The seconds on the player's clock at which the parts after the first start.
    static QList<double> partStarts(const DividePlan& plan)
    {
        // Works on the plan alone, before a part is written. Each boundary is turned into the
        // frame where its part starts, and that frame's first sample into seconds; the cast to
        // double keeps the fraction.
        const Mp3FrameIndex& index = plan.source.index();
        QList<double> starts;
        for (const std::ptrdiff_t frame : startFrames(index, plan.boundaries))
            starts.append(double(index.frameStartSample(frame)) / index.sampleRate());
        return starts;
    }

private slots:
    void init() { resetWatch(); }

    void everyModeDividesOnFramesAndTagsTheParts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<DivideMode>("mode");
        QTest::addColumn<int>("parts");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("minPause");
        QTest::addColumn<double>("minPart");
        QTest::addColumn<double>("nearPause");
        QTest::addColumn<QByteArray>("cue");
        // Where each part after the first must start: within this many seconds of a time.
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<double>("tolerance");
        // Whether each start must lie in a silence of at least the pause length.
        QTest::addColumn<bool>("inPauses");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("artists");
        // Times are mm:ss:ff, so 00:15:30 is 15 s and 30 of 75 frames, or 15.4 s. Track 3 has no
        // title and tracks 1 and 3 no performer, which shows below what fills the gaps.
        const QByteArray sheet = "PERFORMER \"Lecturer\"\nFILE \"recording.wav\" WAVE\n"
                                 "TRACK 01 AUDIO\nTITLE \"Welcome\"\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nTITLE \"Middle\"\nPERFORMER \"Guest\"\n"
                                 "INDEX 01 00:07:00\nTRACK 03 AUDIO\nINDEX 01 00:15:30\n";
        // One frame of 1152 samples at 44.1 kHz, about 0.026 s. Parts start on frames, so a start
        // can miss the wanted time by about this much.
        const double frame = 1152.0 / 44100;
        for (const QString kind : {"cbr", "vbr"}) {
            // Puts the kind in the row's name and in its first column; the rows go on with the
            // mode.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", qPrintable(kind), name) << kind;
            };
            row("3 equal parts") << DivideMode::EqualParts << 3 << 0.0 << 1.0 << 0.0 << 0.0
                                 << QByteArray() << QList<double>{20.6 / 3, 20.6 * 2 / 3}
                                 << 2 * frame << false << QString()
                                 << QStringList{"Lecture (1/3)", "Lecture (2/3)", "Lecture (3/3)"}
                                 << QStringList{"Speaker", "Speaker", "Speaker"};
            // The recording plays for about 20.6 s, so the third part is the remaining 6.6 s.
            row("parts of 7 seconds")
                << DivideMode::Length << 0 << 7.0 << 1.0 << 0.0 << 0.0 << QByteArray()
                << QList<double>{7, 14} << frame << false << QString()
                << QStringList{"Lecture (1/3)", "Lecture (2/3)", "Lecture (3/3)"}
                << QStringList{"Speaker", "Speaker", "Speaker"};
            // Of the four lengths of silence, just 1.5 s and 3 s reach one second, which gives two
            // boundaries and three parts.
            row("at pauses of 1 second")
                << DivideMode::AtPauses << 0 << 0.0 << 1.0 << 0.0 << 0.0 << QByteArray()
                << QList<double>{10.85, 16.1} << 1.5 << true << QString()
                << QStringList{"Lecture (1/3)", "Lecture (2/3)", "Lecture (3/3)"}
                << QStringList{"Speaker", "Speaker", "Speaker"};
            // The silence of 0.8 s now counts as well and adds the start near 6.7 s; the one of
            // 0.3 s is still too short.
            row("at pauses of half a second")
                << DivideMode::AtPauses << 0 << 0.0 << 0.5 << 0.0 << 0.0 << QByteArray()
                << QList<double>{6.7, 10.85, 16.1} << 1.5 << true << QString()
                << QStringList{"Lecture (1/4)", "Lecture (2/4)", "Lecture (3/4)", "Lecture (4/4)"}
                << QStringList{"Speaker", "Speaker", "Speaker", "Speaker"};
            // Of the three starts in the row before, 10.85 comes only 4.15 s after 6.7, and 16.1
            // would leave only 4.5 s to the end. Both would make a part shorter than 5 s, so 6.7
            // alone remains.
            row("at pauses, parts of 5 seconds at least")
                << DivideMode::AtPauses << 0 << 0.0 << 0.5 << 5.0 << 0.0 << QByteArray()
                << QList<double>{6.7} << 0.4 << true << QString()
                << QStringList{"Lecture (1/2)", "Lecture (2/2)"}
                << QStringList{"Speaker", "Speaker"};
            // A track's own title and performer come first. Track 3 falls back to the source's
            // title with its part number, but takes the sheet's performer, not the source's
            // "Speaker".
            row("at the times of a cue sheet")
                << DivideMode::CueSheet << 0 << 0.0 << 1.0 << 0.0 << 0.0 << sheet
                << QList<double>{7, 15.4} << frame << false << QString()
                << QStringList{"Welcome", "Middle", "Lecture (3/3)"}
                << QStringList{"Lecturer", "Guest", "Lecturer"};
            // The equal parts start at 5.15, 10.3 and 15.45 s. The last two move to pauses near
            // 10.85 and 16.1. The first has only a silence of 0.8 s near it, too short for a pause
            // of 1 s, so it stays and the note reports it. That is why this row does not ask for
            // starts in pauses.
            row("4 equal parts moved to pauses within 3 seconds")
                << DivideMode::EqualParts << 4 << 0.0 << 1.0 << 0.0 << 3.0 << QByteArray()
                << QList<double>{20.6 / 4, 10.85, 16.1} << 1.5 << false
                << "1 of the 3 boundaries found no pause within 3 seconds and stayed where it was."
                << QStringList{"Lecture (1/4)", "Lecture (2/4)", "Lecture (3/4)", "Lecture (4/4)"}
                << QStringList{"Speaker", "Speaker", "Speaker", "Speaker"};
        }
    }
    void everyModeDividesOnFramesAndTagsTheParts()
    {
        QFETCH(QString, kind);
        QFETCH(DivideMode, mode);
        QFETCH(double, minPause);
        QFETCH(double, minPart);
        QFETCH(double, nearPause);
        QFETCH(QByteArray, cue);
        QFETCH(QList<double>, starts);
        QFETCH(double, tolerance);
        QFETCH(bool, inPauses);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, artists);
        DivideRequest request;
        request.source = source(kind);
        request.folder = freshFolder(m_dir.path());
        request.mode = mode;
        // At frame edges, where the parts' audio frames together are the source's.
        request.edges = Edges::Frames;
        QFETCH(int, parts);
        request.parts = parts;
        QFETCH(double, length);
        request.lengthSeconds = length;
        // In this order: the shortest pause, the level in dB and the shortest part. All rows use
        // -40 dB.
        request.pauses = {minPause, -40, minPart};
        // A distance of 0 in the table leaves the request's default, as an empty cue does for the
        // sheet's path below.
        if (nearPause > 0)
            request.nearPauseSeconds = nearPause;
        if (!cue.isEmpty())
            request.cueSheet = cueSheet(cue);

        // Planning and writing are called one after the other instead of through Divide(), so that
        // the boundaries can be checked before the files exist.
        const DividePlan plan = planDivide(request, m_files);
        const QList<double> placed = partStarts(plan);
        const QList<std::pair<double, double>> quiet = PausedRecording::silences();
        QCOMPARE(placed.size(), starts.size());
        for (qsizetype i = 0; i < placed.size(); ++i) {
            QVERIFY2(std::abs(placed[i] - starts[i]) <= tolerance,
                     qPrintable(QString("part %1 starts at %2 s").arg(i + 2).arg(placed[i])));
            if (!inPauses)
                continue;
            // One and the same silence must be long enough and contain the start. A start in a
            // silence shorter than the pause asked for fails, even when it is within the
            // tolerance.
            const bool inside = std::any_of(quiet.begin(), quiet.end(), [&](auto s) {
                return s.second - s.first >= minPause && placed[i] >= s.first &&
                       placed[i] <= s.second;
            });
            QVERIFY2(inside, qPrintable(QString("part %1 starts outside every pause, at %2 s")
                                            .arg(i + 2)
                                            .arg(placed[i])));
        }
        QTEST(plan.note, "note");

        writeDivide(plan, m_bar, m_files);

        // The number of titles is the number of parts expected; one file more or less in the
        // folder fails here.
        QCOMPARE(folderEntries(request.folder).size(), titles.size());
        QByteArray audio;
        for (int part = 1; part <= titles.size(); ++part) {
            const QString name = plan.targets[part - 1];
            // Collected in the order of the parts, so that the comparison at the end finds a frame
            // that was lost, doubled or moved between two parts.
            audio += joinedAudioOf(readFile(name));
            const QMap<QString, QString> tags = ffprobeTags(name);
            QCOMPARE(tags.value("track"), QString("%1/%2").arg(part).arg(titles.size()));
            QCOMPARE(tags.value("title"), titles[part - 1]);
            QCOMPARE(tags.value("artist"), artists[part - 1]);
            const qint64 lengthMs = Mp3FrameIndex::ofFile(name).lengthMs();
            // TLEN is the tag's length in milliseconds and must be that of the part, not of the
            // source. The 30 ms allowed are little more than one frame of 26 ms.
            QVERIFY2(
                std::abs(tags.value("TLEN").toLongLong() - lengthMs) <= 30,
                qPrintable(
                    QString("TLEN %1 for a part of %2 ms").arg(tags.value("TLEN")).arg(lengthMs)));
            if (minPart > 0)
                QVERIFY(lengthMs >= minPart * 1000 - 30);
        }
        QCOMPARE(audio, joinedAudioOf(readFile(request.source)));
    }

    // Without tags the first part keeps the source's tag, telling its own length, and the others
    // have none: as the divide has always written them.
    void withoutTagsOnlyTheFirstPartHasOne()
    {
        DivideRequest request;
        request.source = source("vbr");
        request.folder = freshFolder(m_dir.path());
        request.mode = DivideMode::Length;
        // Gives parts of 10 s, 10 s and the rest, so parts 2 and 3 exist for the loop below.
        request.lengthSeconds = 10;
        request.tagParts = false;
        Divide(request, m_bar, m_files);
        const QMap<QString, QString> first = ffprobeTags(partFileName(request.folder, 1));
        // The title has no "(1/3)" and there is no track number: the source's own title is kept.
        QCOMPARE(first.value("title"), QString("Lecture"));
        QCOMPARE(first.value("track"), QString());
        for (const int part : {2, 3})
            QVERIFY(
                Mp3FrameIndex::ofFile(partFileName(request.folder, part)).tags().leading.isEmpty());
    }

    // A source without a tag: each part gets a version 2.3 tag, titled by the file's name.
    void aSourceWithoutATagIsTitledByItsName()
    {
        const QString folder = freshFolder(m_dir.path());
        const QByteArray bytes = readFile(source("cbr"));
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
        const QString untagged = folder + "/Talk of Today.mp3";
        // Starts the copy at the first byte of audio, which leaves the leading tag out.
        writeFile(untagged, bytes.mid(index.tags().audioStart));
        DivideRequest request;
        request.source = untagged;
        // Source and parts share a folder here. That is possible because "Talk of Today.mp3" is
        // not the name of a part.
        request.folder = folder;
        request.parts = 2;
        Divide(request, m_bar, m_files);
        for (const int part : {1, 2}) {
            const QByteArray written = readFile(partFileName(folder, part));
            // A version 2 tag opens with "ID3" and then its major version, here 3.
            QCOMPARE(written.left(4), QByteArray("ID3\x03"));
            QCOMPARE(ffprobeTags(partFileName(folder, part)).value("title"),
                     QString("Talk of Today (%1/2)").arg(part));
        }
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<DivideMode>("mode");
        QTest::addColumn<int>("parts");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("minPause");
        QTest::addColumn<QByteArray>("cue");
        // %1 the source, %2 the cue sheet, %3 the source's end as a cue time, %4 its play time,
        // %5 its frames.
        QTest::addColumn<QString>("description");
        // Streams the mode first, so the rows continue with the number of parts.
        const auto row = [](const char* name, DivideMode mode) -> QTestData& {
            return QTest::newRow(name) << mode;
        };
        row("a level below -90 dB", DivideMode::AtPauses)
            << 0 << 0.0 << -120.0 << 1.0 << QByteArray()
            << "Cannot divide \"%1\" at pauses: the level -120 dB lies outside -90 to 0 dB.";
        row("a level above 0 dB", DivideMode::AtPauses)
            << 0 << 0.0 << 3.0 << 1.0 << QByteArray()
            << "Cannot divide \"%1\" at pauses: the level 3 dB lies outside -90 to 0 dB.";
        row("a pause of no length", DivideMode::AtPauses)
            << 0 << 0.0 << -40.0 << 0.0 << QByteArray()
            << "Cannot divide \"%1\" at pauses: a pause must be longer than 0 seconds.";
        // The longest silence in the recording is 3 s, so a pause of 3.5 s cannot be found.
        row("no pause as long", DivideMode::AtPauses)
            << 0 << 0.0 << -40.0 << 3.5 << QByteArray()
            << "Found no pause of at least 3.5 seconds below -40 dB in \"%1\"; nothing was "
               "written.";
        // The silences carry quiet noise that is louder than -80 dB, so none of them counts at
        // this level.
        row("no pause as quiet", DivideMode::AtPauses)
            << 0 << 0.0 << -80.0 << 1.0 << QByteArray()
            << "Found no pause of at least 1.0 seconds below -80 dB in \"%1\"; nothing was "
               "written.";
        row("a length of zero", DivideMode::Length)
            << 0 << 0.0 << -40.0 << 1.0 << QByteArray()
            << "Cannot divide \"%1\" into parts of 0 seconds: a part must be longer than 0 "
               "seconds.";
        row("a length beyond the file", DivideMode::Length)
            << 0 << 25.0 << -40.0 << 1.0 << QByteArray()
            << "Cannot divide \"%1\" into parts of 25 seconds: the file plays for only %4.";
        // About 20.6 s at 0.026 s a frame is some 790 frames, far fewer than 5000, and a part
        // needs at least one.
        row("more parts than frames", DivideMode::EqualParts)
            << 5000 << 0.0 << -40.0 << 1.0 << QByteArray()
            << "Cannot divide \"%1\" into 5000 parts: it holds only %5 frames of audio.";
        // The sheet itself is valid; only its time of 30 s lies past the end of the recording, so
        // the error appears when sheet and source are compared.
        row("a cue sheet beyond the end", DivideMode::CueSheet)
            << 0 << 0.0 << -40.0 << 1.0
            << QByteArray("FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                          "TRACK 02 AUDIO\nINDEX 01 00:30:00\n")
            << "Cannot divide \"%1\" at the times of \"%2\": line 5 places track 2 at 00:30:00, "
               "beyond the end of the file (%3).";
        // Here the sheet fails while it is parsed, and the parser's text follows the names of the
        // source and the sheet.
        row("a cue sheet of two files", DivideMode::CueSheet)
            << 0 << 0.0 << -40.0 << 1.0
            << QByteArray("FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                          "FILE \"y.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n")
            << "Cannot divide \"%1\" at the times of \"%2\": line 4 names a second FILE (the "
               "first is on line 1); one sheet must describe one file.";
    }
    void badInputWritesNothing()
    {
        QFETCH(DivideMode, mode);
        QFETCH(int, parts);
        QFETCH(double, length);
        QFETCH(double, level);
        QFETCH(double, minPause);
        QFETCH(QByteArray, cue);
        QFETCH(QString, description);
        DivideRequest request;
        request.source = source("cbr");
        request.folder = freshFolder(m_dir.path());
        request.mode = mode;
        request.parts = parts;
        request.lengthSeconds = length;
        request.pauses.levelDb = level;
        request.pauses.minPauseSeconds = minPause;
        if (!cue.isEmpty())
            request.cueSheet = cueSheet(cue);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(request.source);
        const SurgeryError error = errorOf([&] { Divide(request, m_bar, m_files); });
        // In the order of %1 to %5. The end is multiplied before it is divided to keep the part of
        // a second: 20,600 ms would give 1545 frames, or 00:20:45.
        const QStringList values{request.source, request.cueSheet,
                                 cueTimeText(index.lengthMs() * CueFramesPerSecond / 1000),
                                 QString("%1 seconds").arg(double(index.lengthMs()) / 1000),
                                 QString::number(index.frames().size())};
        // "%%1" with the argument 1 becomes "%1", which is then replaced by its value. Chained
        // arg() calls would not do, because they fill the lowest marker left: in a text with just
        // %1 and %4, the second value would land in %4.
        for (qsizetype i = 0; i < values.size(); ++i)
            description.replace(QString("%%1").arg(i + 1), values[i]);
        QCOMPARE(error.description(), description);
        // Refused before the first write: the folder is empty, and no write was even tried.
        QCOMPARE(folderEntries(request.folder), QStringList());
        QCOMPARE(m_faults.count(FileAction::Write), 0);
    }
};

QTEST_GUILESS_MAIN(TestDivideModes)
#include "test_divide_modes.moc"
