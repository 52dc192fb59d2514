// Sources whose ID3v2 tag has an extended header with a CRC, written here byte by byte as no tool
// on the test machine writes one: a cut, a divide in every mode and a join keep every frame, with
// a true length frame and the part frames on top, read back by ffprobe and by our own reader. A
// tag that cannot be taken apart is told of.
#include "CopyWatch.h"
#include "FfprobeTags.h"
#include "GeneratedFiles.h"
#include "PausedRecording.h"
#include "TagBytes.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Tag.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3Tags.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/UnreadTag.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray sizeBytes(int major, qsizetype size)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes += char(major == 4 ? (size >> (7 * i)) & 0x7F : (size >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray frame(int major, const QByteArray& id, const QByteArray& content,
                 const QByteArray& flags = QByteArray(2, '\0'))
{
    return id + sizeBytes(major, content.size()) + flags + content;
}

QByteArray latin1(const QByteArray& text)
{
    return '\0' + text;
}

// Bytes unsynchronised, as a frame of version 2.4 stores them on its own.
QByteArray unsynchronisedBytes(const QByteArray& bytes)
{
    return wholeTagUnsynchronised(QByteArray(10, '\0') + bytes).mid(10);
}

struct TagShape
{
    int major = 3;
    qsizetype pictureBytes = 1000;
    bool unsynchronised = false; // 2.3: the whole tag; 2.4: the picture frame, with its data length
};

// A tag of title, artist, album, a stale length and a picture (whose pattern holds 0xFF bytes that
// unsynchronisation must escape), with padding and an extended header with a CRC.
QByteArray sourceTag(const TagShape& shape)
{
    const int major = shape.major;
    const QByteArray picture =
        QByteArray("\0image/png\0\x03\0", 13) + patternBytes(shape.pictureBytes, 7);
    QByteArray pictureFrame = frame(major, "APIC", picture);
    if (major == 4 && shape.unsynchronised)
        pictureFrame =
            frame(major, "APIC", sizeBytes(4, picture.size()) + unsynchronisedBytes(picture),
                  QByteArray("\x00\x03", 2));
    const QByteArray frames =
        frame(major, "TIT2", latin1("Lecture")) + frame(major, "TPE1", latin1("Speaker")) +
        frame(major, "TALB", latin1("Album")) + frame(major, "TLEN", latin1("223791")) +
        pictureFrame + QByteArray(64, '\0');
    QByteArray header("ID3");
    header += char(major);
    header += QByteArray(2, '\0');
    header += sizeBytes(4, frames.size());
    QByteArray tag = withExtendedHeader(header + frames);
    if (major == 3 && shape.unsynchronised)
        tag = wholeTagUnsynchronised(tag);
    return tag;
}

// The file's first leading ID3v2 tag, taken apart.
std::optional<Id3v2Tag> leadingTag(const QString& file)
{
    ByteWindow window(file);
    const Mp3TagLayout layout = findMp3Tags(window);
    if (layout.leading.isEmpty() || layout.leading.front().kind != Mp3TagKind::Id3v2)
        return std::nullopt;
    return Id3v2Tag::parse(window.copy(layout.leading.front().offset, layout.leading.front().size));
}

// The frames but those with the ids given, as "id:flags:content" texts in order.
QStringList framesBut(const Id3v2Tag& tag, const QList<QByteArray>& ids)
{
    QStringList kept;
    for (const Id3v2Frame& frame : tag.frames()) {
        if (!ids.contains(frame.id))
            kept.append(QString::fromLatin1(frame.id + ':' + frame.flags.toHex() + ':' +
                                            frame.content.toHex()));
    }
    return kept;
}

} // namespace

Q_DECLARE_METATYPE(TagShape)

class TestExtendedHeaderTags : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_recording;

    // The recording with its tag replaced by tag.
    QString sourceWith(const QByteArray& tag)
    {
        if (m_recording.isEmpty())
            m_recording =
                PausedRecording::make(freshFolder(m_dir.path()), "recording.mp3", {"-b:a", "128k"});
        const QByteArray bytes = readFile(m_recording);
        ByteWindow window{QByteArrayView(bytes)};
        const QString path = freshFolder(m_dir.path()) + "/lecture.mp3";
        writeFile(path, tag + bytes.mid(findMp3Tags(window).audioStart));
        return path;
    }

    // What ffprobe and our reader find in an output: the frames of the source but the part and
    // length frames, as they were; the title, artist and track given, the album, and a true length.
    void verifyTags(const QString& output, const Id3v2Tag& source, const QString& title,
                    const QString& artist, const QString& track)
    {
        const QMap<QString, QString> tags = ffprobeTags(output);
        QCOMPARE(tags.value("title"), title);
        QCOMPARE(tags.value("artist"), artist);
        QCOMPARE(tags.value("album"), QString("Album"));
        QCOMPARE(tags.value("track"), track);
        const qint64 lengthMs = Mp3FrameIndex::ofFile(output).lengthMs();
        QVERIFY2(std::abs(tags.value("TLEN").toLongLong() - lengthMs) <= 30,
                 qPrintable(QString("TLEN %1 for %2 ms").arg(tags.value("TLEN")).arg(lengthMs)));
        const std::optional<Id3v2Tag> written = leadingTag(output);
        QVERIFY(written);
        const QList<QByteArray> set{"TLEN", "TPE1", "TIT2", "TRCK"};
        QCOMPARE(framesBut(*written, set), framesBut(source, set));
        QCOMPARE(written->text(Id3v2Text::Length), tags.value("TLEN"));
    }

private slots:
    void init() { resetWatch(); }

    void everyJobKeepsEveryFrame_data()
    {
        QTest::addColumn<TagShape>("shape");
        QTest::newRow("2.3, CRC") << TagShape{3, 1000, false};
        QTest::newRow("2.4, CRC, update, restrictions") << TagShape{4, 1000, false};
        QTest::newRow("2.3, CRC, unsynchronised") << TagShape{3, 1000, true};
        QTest::newRow("2.4, CRC, a picture unsynchronised with its data length")
            << TagShape{4, 1000, true};
        QTest::newRow("2.3, CRC, a picture of 10 MB") << TagShape{3, 10 << 20, false};
        QTest::newRow("2.4, CRC, a picture of 10 MB unsynchronised") << TagShape{4, 10 << 20, true};
    }
    void everyJobKeepsEveryFrame()
    {
        QFETCH(TagShape, shape);
        const QString source = sourceWith(sourceTag(shape));
        const std::optional<Id3v2Tag> sourceTagRead = leadingTag(source);
        QVERIFY(sourceTagRead);
        QCOMPARE(unreadTagNote(source, UnreadTagFate::Carried), QString());

        const QString cut = freshFolder(m_dir.path()) + "/cut.mp3";
        CutSeconds(source, cut, 2, 12, 20, m_bar, m_files);
        verifyTags(cut, *sourceTagRead, "Lecture", "Speaker", "");

        const QString joined = freshFolder(m_dir.path()) + "/joined.mp3";
        writeFile(joined, readFile(source));
        Join(joined, source, {JoinMode::End, 0, 0}, m_bar, m_files);
        verifyTags(joined, *sourceTagRead, "Lecture", "Speaker", "");

        struct Way
        {
            DivideMode mode;
            QStringList titles;
            QStringList artists;
        };
        const QStringList thirds{"Lecture (1/3)", "Lecture (2/3)", "Lecture (3/3)"};
        const QStringList speaker(3, "Speaker");
        for (const Way& way :
             {Way{DivideMode::EqualParts, thirds, speaker},
              Way{DivideMode::Length, thirds, speaker}, Way{DivideMode::AtPauses, thirds, speaker},
              Way{DivideMode::CueSheet,
                  {"Welcome", "Middle", "Lecture (3/3)"},
                  {"Speaker", "Guest", "Speaker"}}}) {
            DivideRequest request;
            request.source = source;
            request.folder = freshFolder(m_dir.path());
            request.mode = way.mode;
            request.parts = 3;
            request.lengthSeconds = 7;
            request.pauses = {1.0, -40, 0};
            request.cueSheet = request.folder + "/sheet.cue";
            request.namePattern = DefaultPartName;
            writeFile(request.cueSheet, "FILE \"recording.wav\" WAVE\nTRACK 01 AUDIO\n"
                                        "TITLE \"Welcome\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                                        "TITLE \"Middle\"\nPERFORMER \"Guest\"\n"
                                        "INDEX 01 00:07:00\nTRACK 03 AUDIO\nINDEX 01 00:15:30\n");
            QCOMPARE(Divide(request, m_bar, m_files), QString());
            for (int part = 1; part <= 3; ++part)
                verifyTags(partFileName(request.folder, part), *sourceTagRead, way.titles[part - 1],
                           way.artists[part - 1], QString("%1/3").arg(part));
        }
    }

    // A frame that claims more than the tag holds: no frame of it can be trusted.
    void aTagThatCannotBeReadIsTold()
    {
        QByteArray tag = sourceTag({3, 100, false});
        tag.replace(10 + 14 + 4, 4, QByteArray("\x00\x10\x00\x00", 4));
        const QString source = sourceWith(tag);
        QVERIFY(!leadingTag(source));
        QCOMPARE(
            unreadTagNote(source, UnreadTagFate::Carried),
            QString("The tag of \"%1\" could not be read; it was carried as it was.").arg(source));

        // A cut carries it whole.
        const QString cut = freshFolder(m_dir.path()) + "/cut.mp3";
        CutSeconds(source, cut, 2, 12, 20, m_bar, m_files);
        QCOMPARE(readFile(cut).first(tag.size()), tag);

        // A divide gives its parts a new tag, and its note tells so.
        DivideRequest request;
        request.source = source;
        request.folder = freshFolder(m_dir.path());
        QCOMPARE(Divide(request, m_bar, m_files),
                 QString("The tag of \"%1\" could not be read; it was left out.").arg(source));
        for (int part = 1; part <= 2; ++part) {
            const QString name = partFileName(request.folder, part);
            QCOMPARE(ffprobeTags(name).value("title"), QString("lecture (%1/2)").arg(part));
            QVERIFY(readFile(name).indexOf(tag) < 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestExtendedHeaderTags)
#include "test_extended_header_tags.moc"
