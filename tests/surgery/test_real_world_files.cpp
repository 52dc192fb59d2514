// MP3 files as players write them: every kind of tag where it may stand, MPEG-1, 2 and 2.5, mono
// and stereo, a few frames or a header frame that claims more than the file holds. Every job takes
// each of them for the same thing, and what it writes starts on frames and tells its length.
#include "CopyWatch.h"
#include "DecodedAudio.h"
#include "FfmpegDecode.h"
#include "FfprobeTags.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "HeaderDuration.h"
#include "StepsSignal.h"
#include "SurgeryErrorOf.h"
#include "TagBytes.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Job
{
    CutFromTheStart,
    CutFromTheMiddle,
    CutToTheEnd,
    DivideInTwo,
    JoinAtTheStart,
    JoinInTheMiddle,
    JoinAtTheEnd,
};

JoinMode joinModeOf(Job job)
{
    return job == Job::JoinAtTheStart ? JoinMode::Start
           : job == Job::JoinAtTheEnd ? JoinMode::End
                                      : JoinMode::Middle;
}

// The bytes of a file's leading and trailing tags.
QByteArray leadingTagBytes(const QByteArray& file, const Mp3TagLayout& tags)
{
    return file.left(tags.audioStart);
}

// The bytes of a file's audio frames: between its tags, less its header frame.
qint64 audioAfterHeader(const Mp3FrameIndex& index)
{
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    return index.tags().audioBytes() - (header ? header->info.bytes.size() : 0);
}

QByteArray trailingTagBytes(const QByteArray& file, const Mp3TagLayout& tags)
{
    return file.mid(tags.audioEnd);
}

// The audio frames of an encode, without tags or header frame, and the header frame alone.
struct Encoded
{
    QByteArray headerFrame;
    QByteArray frames;
    std::vector<Mp3Frame> index;

    // The first n audio frames.
    QByteArray first(size_t n) const { return frames.left(index[n].offset); }
};

} // namespace

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(JoinMode)

class TestRealWorldFiles : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Two seconds of the stepped tone, encoded by LAME through ffmpeg, taken apart.
    Encoded encode(int rate, int channels, const QStringList& options)
    {
        const QString path =
            makeStepsMp3(freshFolder(m_dir.path()), QStringLiteral("encoded.mp3"), 2, rate,
                         channels, options + QStringList{"-id3v2_version", "0"});
        if (path.isEmpty())
            qFatal("ffmpeg is not installed: scripts/install-deps installs it");
        const QByteArray bytes = readFile(path);
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
        if (!index.isMp3())
            qFatal("ffmpeg wrote no MP3 file");
        Encoded encoded;
        const qint64 audioStart = index.frames().front().offset;
        if (index.headerFrame())
            encoded.headerFrame = index.headerFrame()->info.bytes;
        encoded.frames = bytes.mid(audioStart, index.frames().back().end() - audioStart);
        for (const Mp3Frame& frame : index.frames())
            encoded.index.push_back({frame.offset - audioStart, frame.size, frame.headerWord});
        return encoded;
    }

    static QByteArray tags(std::initializer_list<TagSample> samples, int seed)
    {
        QByteArray bytes;
        for (const TagSample sample : samples)
            bytes += tagSampleBytes(sample, seed++);
        return bytes;
    }

    // Checks that the file is MP3, its audio starts with a frame right after its leading tags,
    // and ffprobe reads from its headers the length the player decodes, within two frames.
    static void verifyPlaysAsItSays(const QString& path)
    {
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        QVERIFY2(index.isMp3(), qPrintable(path));
        const QByteArray bytes = readFile(path);
        const std::optional<Mp3FrameHeader> first =
            Mp3FrameHeader::at(bytes.mid(index.tags().audioStart, 4));
        QVERIFY2(first, qPrintable(QFileInfo(path).fileName() + " starts mid-frame"));
        const DecodedAudio audio = decodeMp3File(path);
        // ffprobe counts the header's frames; a player also trims the encoder's delay and
        // padding that the header's LAME extension tells.
        qint64 header = headerDurationSamples(path, audio.rate);
        if (header < 0)
            QFAIL("ffprobe is not installed: scripts/install-deps installs it");
        if (index.headerFrame() && index.headerFrame()->info.lame)
            header -= index.headerFrame()->info.lame->encoderDelay +
                      index.headerFrame()->info.lame->encoderPadding;
        QVERIFY2(std::abs(header - audio.length()) <= 2 * index.samplesPerFrame(),
                 qPrintable(QStringLiteral("%1: the header tells %2 samples, %3 decoded")
                                .arg(QFileInfo(path).fileName())
                                .arg(header)
                                .arg(audio.length())));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { resetWatch(); }

    void everyJobTakesTheFileForMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Job>("job");
        using T = TagSample;
        const Encoded mpeg1 = encode(44100, 2, {"-q:a", "2"});
        const Encoded mpeg2 = encode(16000, 1, {"-q:a", "6"});
        const Encoded mpeg25 = encode(11025, 2, {"-b:a", "32k"});
        const Encoded mpeg2stereo = encode(24000, 2, {"-b:a", "64k"});
        const QList<std::pair<const char*, QByteArray>> files{
            {"MPEG-1 stereo, Xing, ID3v2.3 and ID3v1",
             tags({T::Id3v2}, 1) + mpeg1.headerFrame + mpeg1.frames + tags({T::Id3v1}, 2)},
            {"MPEG-2 mono, Xing, APE and ID3v2 at the end",
             mpeg2.headerFrame + mpeg2.frames + tags({T::ApeWithHeader, T::Id3v2WithFooter}, 3)},
            {"MPEG-2.5 stereo, Lyrics3, APE without header, enhanced ID3v1",
             tags({T::Id3v2WithFooter, T::Id3v2}, 5) + mpeg25.frames +
                 tags({T::Lyrics3v2, T::ApeWithoutHeader, T::Id3v1Enhanced, T::Id3v1}, 7)},
            {"MPEG-2 stereo, Lyrics3 v1 and ID3v1",
             mpeg2stereo.headerFrame + mpeg2stereo.frames + tags({T::Lyrics3v1, T::Id3v1}, 11)},
            {"5 frames, ID3v2 and ID3v1",
             tags({T::Id3v2}, 13) + mpeg1.first(5) + tags({T::Id3v1}, 14)},
            {"5 frames of MPEG-2 mono", mpeg2.first(5)},
            {"8 frames, APE", mpeg25.first(8) + tags({T::ApeWithHeader}, 15)},
            {"5 frames, tags of most of the bytes",
             tags({T::Id3v2, T::Id3v2WithFooter}, 20) + mpeg2.first(5) +
                 tags({T::ApeWithHeader, T::Id3v2WithFooter, T::Id3v1}, 22)},
            {"a Xing frame that claims far more than the file holds",
             mpeg1.headerFrame + mpeg1.first(20)},
        };
        const QList<std::pair<const char*, Job>> jobs{
            {"cut from the start", Job::CutFromTheStart},
            {"cut from the middle", Job::CutFromTheMiddle},
            {"cut to the end", Job::CutToTheEnd},
            {"divide in two", Job::DivideInTwo},
            {"joined with itself at the start", Job::JoinAtTheStart},
            {"joined with itself in the middle", Job::JoinInTheMiddle},
            {"joined with itself at the end", Job::JoinAtTheEnd}};
        for (const auto& [name, bytes] : files)
            for (const auto& [jobName, job] : jobs)
                QTest::addRow("%s, %s", name, jobName) << bytes << job;
    }
    void everyJobTakesTheFileForMp3()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Job, job);
        const QString folder = freshFolder(m_dir.path());
        const QString source = folder + QStringLiteral("/source.mp3");
        writeFile(source, bytes);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(source);
        QVERIFY(index.isMp3());
        const double seconds = double(index.lengthMs()) / 1000;

        QStringList outputs;
        const QString parts = freshFolder(m_dir.path());
        switch (job) {
        case Job::CutFromTheStart:
            CutSeconds(source, parts + "/cut.mp3", 0, seconds * 2 / 3, 0, m_bar, m_files);
            outputs << parts + "/cut.mp3";
            break;
        case Job::CutFromTheMiddle:
            CutSeconds(source, parts + "/cut.mp3", seconds / 3, seconds * 2 / 3, 0, m_bar, m_files);
            outputs << parts + "/cut.mp3";
            break;
        case Job::CutToTheEnd:
            CutSeconds(source, parts + "/cut.mp3", seconds / 3, seconds, 0, m_bar, m_files);
            outputs << parts + "/cut.mp3";
            break;
        case Job::DivideInTwo:
            Divide(source, parts, 2, m_bar, m_files);
            outputs << partFileName(parts, 1) << partFileName(parts, 2);
            break;
        case Job::JoinAtTheStart:
        case Job::JoinInTheMiddle:
        case Job::JoinAtTheEnd:
            writeFile(parts + "/one.mp3", bytes);
            writeFile(parts + "/two.mp3", bytes);
            Join(parts + "/one.mp3", parts + "/two.mp3", {joinModeOf(job), seconds / 2, 0}, m_bar,
                 m_files);
            outputs << parts + "/one.mp3";
            break;
        }
        for (const QString& output : outputs)
            verifyPlaysAsItSays(output);
        if (outputs.front().endsWith("one.mp3")) {
            // A join keeps file 1's tags where they stood and takes none of file 2's.
            const QByteArray joined = readFile(outputs.front());
            const Mp3TagLayout joinedTags = Mp3FrameIndex::ofBytes(joined).tags();
            QCOMPARE(leadingTagBytes(joined, joinedTags), leadingTagBytes(bytes, index.tags()));
            QCOMPARE(trailingTagBytes(joined, joinedTags), trailingTagBytes(bytes, index.tags()));
            // Every frame twice; a frame at each seam may be repacked at another bitrate.
            const Mp3FrameIndex joinedIndex = Mp3FrameIndex::ofBytes(joined);
            QCOMPARE(joinedIndex.frames().size(), 2 * index.frames().size());
            const qint64 grown = audioAfterHeader(joinedIndex) - 2 * audioAfterHeader(index);
            QVERIFY2(std::abs(grown) <= 2 * 1441, qPrintable(QString::number(grown)));
        } else if (job != Job::DivideInTwo) {
            // A cut carries the source's ID3v2 tags in front and none of the tags at its end.
            const Mp3TagLayout cutTags = Mp3FrameIndex::ofFile(outputs.front()).tags();
            QCOMPARE(cutTags.leading.size(), index.tags().leading.size());
            QVERIFY(cutTags.trailing.isEmpty());
        }
    }

    // A jingle joined with a song: the result is the song, longer. Its tags are the song's alone,
    // where they stood; the jingle's tags and header frame stay out; the header tells the whole
    // length, with the encoder's delay of the frames that come first and the padding of those
    // that come last; and an independent decoder plays the sum of both, stumbling once per seam
    // at most (the frame after a seam may read the other file's bit reservoir).
    void aJoinInsertsAudioNotMetadata_data()
    {
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<QStringList>("songOptions");
        const QStringList withInfo{"-b:a", "128k"};
        const QStringList noHeader{"-b:a", "128k", "-write_xing", "0"};
        for (const JoinMode mode : {JoinMode::Start, JoinMode::Middle, JoinMode::End}) {
            QTest::addRow("jingle %d, song with an Info frame", int(mode)) << mode << withInfo;
            QTest::addRow("jingle %d, song without header frame", int(mode)) << mode << noHeader;
        }
    }
    void aJoinInsertsAudioNotMetadata()
    {
        QFETCH(JoinMode, mode);
        QFETCH(QStringList, songOptions);
        const QString folder = freshFolder(m_dir.path());
        const QString songAudio = makeStepsMp3(folder, "song-audio.mp3", 4, 44100, 2,
                                               songOptions + QStringList{"-id3v2_version", "0"});
        const QString jingleAudio = makeStepsMp3(folder, "jingle-audio.mp3", 2, 44100, 2,
                                                 {"-q:a", "2", "-id3v2_version", "0"});
        QVERIFY2(!songAudio.isEmpty() && !jingleAudio.isEmpty(),
                 "ffmpeg is not installed: scripts/install-deps installs it");
        const QByteArray songTag =
            id3v2TextTag(3, {{"TIT2", "Song One"}, {"TPE1", "Artist A"}}, 32);
        const QByteArray jingleTag = id3v2TextTag(3, {{"TIT2", "Jingle"}, {"TPE1", "Radio"}}, 32);
        const QByteArray songEnd = tagSampleBytes(TagSample::Id3v1, 1);
        const QByteArray jingleEnd = tagSampleBytes(TagSample::Id3v1, 2);
        const QString song = folder + "/song.mp3";
        const QString jingle = folder + "/jingle.mp3";
        writeFile(song, songTag + readFile(songAudio) + songEnd);
        writeFile(jingle, jingleTag + readFile(jingleAudio) + jingleEnd);
        const Mp3FrameIndex songIndex = Mp3FrameIndex::ofFile(song);
        const Mp3FrameIndex jingleIndex = Mp3FrameIndex::ofFile(jingle);
        const qint64 songSamples = ffmpegDecode(song).samples;
        const qint64 jingleSamples = ffmpegDecode(jingle).samples;

        Join(song, jingle, {mode, 2, 4}, m_bar, m_files);

        const QMap<QString, QString> tags = ffprobeTags(song);
        QCOMPARE(tags.value("title"), QString("Song One"));
        QCOMPARE(tags.value("artist"), QString("Artist A"));
        const QByteArray joined = readFile(song);
        QVERIFY(joined.startsWith(songTag));
        QVERIFY(joined.endsWith(songEnd));
        QCOMPARE(joined.count(jingleTag), 0);
        QCOMPARE(joined.count(jingleEnd), 0);
        QCOMPARE(joined.count(jingleIndex.headerFrame()->info.bytes), 0);
        verifyPlaysAsItSays(song);

        const auto lameGap = [](const Mp3FrameIndex& index) {
            const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
            return header && header->info.lame
                       ? header->info.lame->encoderDelay + header->info.lame->encoderPadding
                       : 0;
        };
        const qint64 innerGap = mode == JoinMode::Middle
                                    ? lameGap(jingleIndex)
                                    : lameGap(songIndex) + lameGap(jingleIndex);
        const FfmpegDecoded decoded = ffmpegDecode(song);
        QVERIFY2(std::abs(decoded.samples - songSamples - jingleSamples) <= 2 * 1152 + innerGap,
                 qPrintable(QStringLiteral("%1 samples decoded, %2 + %3 joined")
                                .arg(decoded.samples)
                                .arg(songSamples)
                                .arg(jingleSamples)));
        const int seams = mode == JoinMode::Middle ? 2 : 1;
        QVERIFY2(decoded.warnings.size() <= seams, qPrintable(decoded.warnings.join('\n')));
    }

    // An output that carries the source's ID3v2 tag tells its own length there, within a frame;
    // nothing else of the tag changes. A cut carries it from any start.
    void theTagTellsTheOutputsLength_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<Job>("job");
        QTest::addColumn<qint64>("lengthMs");
        for (const int major : {2, 3, 4}) {
            QTest::addRow("ID3v2.%d, 10 s cut from the middle", major)
                << major << Job::CutFromTheMiddle << qint64(10000);
            QTest::addRow("ID3v2.%d, 20 s cut from the start", major)
                << major << Job::CutFromTheStart << qint64(20000);
            QTest::addRow("ID3v2.%d, 10 s cut to the end", major)
                << major << Job::CutToTheEnd << qint64(10000);
            QTest::addRow("ID3v2.%d, part 1 of 2", major)
                << major << Job::DivideInTwo << qint64(15000);
            QTest::addRow("ID3v2.%d, joined with itself at the start", major)
                << major << Job::JoinAtTheStart << qint64(60000);
            QTest::addRow("ID3v2.%d, joined with itself at 0:10", major)
                << major << Job::JoinInTheMiddle << qint64(60000);
        }
    }
    void theTagTellsTheOutputsLength()
    {
        QFETCH(int, major);
        QFETCH(Job, job);
        QFETCH(qint64, lengthMs);
        const QString folder = freshFolder(m_dir.path());
        const QString encoded = makeStepsMp3(folder, "encoded.mp3", 30, 44100, 2,
                                             {"-b:a", "128k", "-id3v2_version", "0"});
        QVERIFY2(!encoded.isEmpty(), "ffmpeg is not installed: scripts/install-deps installs it");
        const bool old = major == 2;
        const QByteArray tag = id3v2TextTag(major,
                                            {{old ? "TT2" : "TIT2", "Song One"},
                                             {old ? "TP1" : "TPE1", "Artist A"},
                                             {old ? "TLE" : "TLEN", "30000"}},
                                            64);
        const QString source = folder + "/song.mp3";
        writeFile(source, tag + readFile(encoded));
        const QString target = folder + "/cut.mp3";
        switch (job) {
        case Job::CutFromTheStart:
            CutSeconds(source, target, 0, 20, 0, m_bar, m_files);
            break;
        case Job::CutFromTheMiddle:
            CutSeconds(source, target, 10, 20, 0, m_bar, m_files);
            break;
        case Job::CutToTheEnd:
            CutSeconds(source, target, 20, 30, 0, m_bar, m_files);
            break;
        case Job::DivideInTwo:
            Divide(source, folder, 2, m_bar, m_files);
            QVERIFY(QFile::rename(partFileName(folder, 1), target));
            break;
        case Job::JoinAtTheStart:
        case Job::JoinInTheMiddle:
        case Job::JoinAtTheEnd:
            QVERIFY(QFile::copy(source, target));
            Join(target, source, {joinModeOf(job), 10, 30}, m_bar, m_files);
            break;
        }

        const QMap<QString, QString> tags = ffprobeTags(target);
        QCOMPARE(tags.value("title"), QString("Song One"));
        QCOMPARE(tags.value("artist"), QString("Artist A"));
        const qint64 told = tags.value("TLEN", tags.value("TLE")).toLongLong();
        // Within a frame of what the player decodes, which is within two frames of the mark.
        const DecodedAudio audio = decodeMp3File(target);
        QVERIFY2(std::abs(told - audio.length() * 1000 / audio.rate) <= 27,
                 qPrintable(QString::number(told)));
        QVERIFY2(std::abs(told - lengthMs) <= 53, qPrintable(QString::number(told)));
        // The same tag, the length aside: the new one takes no more room than the old one did.
        const QByteArray output = readFile(target);
        QCOMPARE(output.left(tag.size()),
                 id3v2TextTag(major,
                              {{old ? "TT2" : "TIT2", "Song One"},
                               {old ? "TP1" : "TPE1", "Artist A"},
                               {old ? "TLE" : "TLEN", QString::number(told)}},
                              64 + 5 - int(QString::number(told).size())));
        verifyPlaysAsItSays(target);
    }

    // Frames of another sample rate or number of channels in the middle of a stream stop players:
    // such a join is refused before anything is written, in every mode.
    void aJoinOfTwoFormatsIsRefused_data()
    {
        QTest::addColumn<int>("rate2");
        QTest::addColumn<int>("channels2");
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<QString>("formats");
        const QString mpeg2Mono = QStringLiteral("\"one.mp3\" is MPEG-1 Layer III, 44100 Hz, "
                                                 "stereo and \"two.mp3\" is MPEG-2 Layer III, "
                                                 "24000 Hz, mono");
        const QString mono = QStringLiteral("\"one.mp3\" is MPEG-1 Layer III, 44100 Hz, stereo "
                                            "and \"two.mp3\" is MPEG-1 Layer III, 44100 Hz, mono");
        for (const JoinMode mode : {JoinMode::Start, JoinMode::Middle, JoinMode::End}) {
            QTest::addRow("24 kHz mono, mode %d", int(mode)) << 24000 << 1 << mode << mpeg2Mono;
            QTest::addRow("mono, mode %d", int(mode)) << 44100 << 1 << mode << mono;
        }
    }
    void aJoinOfTwoFormatsIsRefused()
    {
        QFETCH(int, rate2);
        QFETCH(int, channels2);
        QFETCH(JoinMode, mode);
        QFETCH(QString, formats);
        const QString folder = freshFolder(m_dir.path());
        const QString one = makeStepsMp3(folder, "one.mp3", 3, 44100, 2, {"-b:a", "128k"});
        const QString two = makeStepsMp3(folder, "two.mp3", 2, rate2, channels2, {"-b:a", "32k"});
        QVERIFY2(!one.isEmpty() && !two.isEmpty(),
                 "ffmpeg is not installed: scripts/install-deps installs it");
        const FolderSnapshot before(folder);
        // Named as the user gave them: relative to the folder.
        QVERIFY(QDir::setCurrent(folder));

        const SurgeryError error = errorOf([&] {
            Join("one.mp3", "two.mp3", {mode, 1, 3}, m_bar, m_files);
        });

        QCOMPARE(error.number(), int(SurgeryError::InvalidFormat));
        QCOMPARE(error.description(),
                 QStringLiteral("Cannot join \"two.mp3\" into \"one.mp3\": %1. Files joined must "
                                "share the sample rate and the number of channels.")
                     .arg(formats));
        QCOMPARE(before.changesTo(FolderSnapshot(folder)), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRealWorldFiles)
#include "test_real_world_files.moc"
