// An ID3v2 tag taken apart into its frames, text frames set, and written anew: every frame that is
// not set comes back byte for byte, and the new text is in the version's Unicode encoding.
#include "TagBytes.h"
#include "mp3/Id3v2Tag.h"

#include <QTest>

// Builds ID3v2 tags byte by byte with small helpers, so that Id3v2Tag is compared with bytes it
// had no part in making. sizeBytes serves frame, tag wraps the joined frames, and the text helpers
// supply their contents. The main test parses a source tag, reads its title, sets two texts and
// compares the bytes written with an expected tag. Two shorter tests cover a tag made from nothing
// and bytes that parse must refuse.
Q_DECLARE_METATYPE(Id3v2Text)

namespace {

// Big-endian size of a frame: three bytes in 2.2, four later, and in 2.4 just seven bits per byte.
// A size of 200 gives 00 00 00 C8 in 2.3 but 00 00 01 48 in 2.4, as 200 is 1 * 128 + 72.
QByteArray sizeBytes(int major, qsizetype size)
{
    QByteArray bytes;
    const int count = major == 2 ? 3 : 4;
    const int bits = major == 4 ? 7 : 8;
    for (int i = count - 1; i >= 0; --i)
        bytes += char((size >> (bits * i)) & ((1 << bits) - 1));
    return bytes;
}

// One frame as stored: its header (flags of two bytes after 2.2) and its content.
QByteArray frame(int major, const QByteArray& id, const QByteArray& content,
                 const QByteArray& flags = QByteArray(2, '\0'))
{
    return id + sizeBytes(major, content.size()) + (major == 2 ? QByteArray() : flags) + content;
}

// The size in the tag header leaves out the ten header bytes but counts padding, which callers
// pass as zeros at the end of frames.
QByteArray tag(int major, const QByteArray& frames, quint8 flags = 0)
{
    QByteArray header("ID3");
    header += char(major);
    header += '\0';
    header += char(flags);
    // The tag's size is synchsafe in every version.
    for (int i = 3; i >= 0; --i)
        header += char((frames.size() >> (7 * i)) & 0x7F);
    return header + frames;
}

QByteArray latin1(const QByteArray& text)
{
    return '\0' + text;
}

// Encoding byte 1, the little-endian byte order mark, then each UTF-16 unit with its low byte
// first. No terminator follows, so "1/3" takes 1 + 2 + 6 = 9 bytes.
QByteArray utf16(const QString& text)
{
    QByteArray bytes("\x01\xFF\xFE", 3);
    for (const QChar unit : text) {
        bytes += char(unit.unicode() & 0xFF);
        bytes += char(unit.unicode() >> 8);
    }
    return bytes;
}

QByteArray utf8(const QString& text)
{
    return '\x03' + text.toUtf8();
}

// A picture frame whose bytes hold what an unsynchronisation would change.
const QByteArray picture =
    QByteArray("\x00image/png\x00\x03\x00", 13) + QByteArray("\xFF\xE0\xFF\x00\x89PNG", 8);

} // namespace

class TestId3v2Tag : public QObject
{
    Q_OBJECT

private slots:
    // The title column is what must be read before anything is set. The expected tags spell out
    // the order: a frame that exists is replaced in place, a missing one goes after the last
    // frame, and padding is left out.
    void textFramesAreSetAndTheRestKept_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("2.3: the title replaced where it stood, the track added, the picture kept")
            << tag(3, frame(3, "TPE1", latin1("Reader")) + frame(3, "TIT2", latin1("Book")) +
                          frame(3, "APIC", picture) + QByteArray(30, '\0'))
            << "Book"
            << tag(3, frame(3, "TPE1", latin1("Reader")) + frame(3, "TIT2", utf16("Book (1/3)")) +
                          frame(3, "APIC", picture) + frame(3, "TRCK", utf16("1/3")));
        QTest::newRow("2.4: UTF-8, an old track number replaced")
            << tag(4, frame(4, "TRCK", latin1("7")) +
                          frame(4, "TIT2", utf8(QString::fromUtf8("Kapitel ä"))))
            << QString::fromUtf8("Kapitel ä")
            << tag(4, frame(4, "TRCK", utf8("1/3")) +
                          frame(4, "TIT2", utf8(QString::fromUtf8("Kapitel ä (1/3)"))));
        QTest::newRow("2.2: ids of three letters, UTF-16")
            << tag(2, frame(2, "TT2", utf16(QString::fromUtf8("Ça"))) + frame(2, "PIC", picture))
            << QString::fromUtf8("Ça")
            << tag(2, frame(2, "TT2", utf16(QString::fromUtf8("Ça (1/3)"))) +
                          frame(2, "PIC", picture) + frame(2, "TRK", utf16("1/3")));
        // In 2.3 the flag covers the whole tag, and a frame's size counts the bytes without the
        // inserted zeros. So the size that frame() wrote for the picture, 4, is overwritten with
        // 3: FF 00 E0 01 stands for FF E0 01.
        QTest::newRow("2.3 unsynchronised: stored plain, the flag cleared")
            << tag(3,
                   frame(3, "TIT2", latin1("A")) +
                       frame(3, "APIC", QByteArray("\xFF\x00\xE0\x01", 4))
                           .replace(4, 4, QByteArray("\x00\x00\x00\x03", 4)),
                   0x80)
            << "A"
            << tag(3, frame(3, "TIT2", utf16("A (1/3)")) +
                          frame(3, "APIC", QByteArray("\xFF\xE0\x01", 3)) +
                          frame(3, "TRCK", utf16("1/3")));
        // In 2.4 the picture keeps its inserted zero, and its size of 3 counts it. As the tag's
        // flag is cleared on writing, the frame's own flag 02 has to carry the fact.
        QTest::newRow("2.4 unsynchronised as a whole: each frame says so")
            << tag(4,
                   frame(4, "TIT2", latin1("C")) + frame(4, "APIC", QByteArray("\xFF\x00\xE0", 3)),
                   0x80)
            << "C"
            << tag(4,
                   frame(4, "TIT2", utf8("C (1/3)")) +
                       frame(4, "APIC", QByteArray("\xFF\x00\xE0", 3), QByteArray("\x00\x02", 2)) +
                       frame(4, "TRCK", utf8("1/3")));
        // The stored 6 does not count its own four bytes, so ten bytes in all lie before the first
        // frame.
        QTest::newRow("2.3 with an extended header: dropped")
            << tag(3,
                   QByteArray("\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00", 10) +
                       frame(3, "TIT2", latin1("B")),
                   0x40)
            << "B" << tag(3, frame(3, "TIT2", utf16("B (1/3)")) + frame(3, "TRCK", utf16("1/3")));
        // Encoding 2 has no byte order mark. The closing 00 00 must not become part of the title,
        // or the added text would stand behind it.
        QTest::newRow("2.3, title in UTF-16 big-endian with its terminator")
            << tag(3, frame(3, "TIT2", QByteArray("\x02\x00O\x00k\x00\x00", 7))) << "Ok"
            << tag(3, frame(3, "TIT2", utf16("Ok (1/3)")) + frame(3, "TRCK", utf16("1/3")));
        QTest::newRow("2.4, two values: the first is the title")
            << tag(4, frame(4, "TIT2", QByteArray("\x03One\x00Two", 8))) << "One"
            << tag(4, frame(4, "TIT2", utf8("One (1/3)")) + frame(4, "TRCK", utf8("1/3")));
        // Flags 02 and 01 together: the content opens with a four-byte length, 4, which counts the
        // restored bytes. 00 FF 00 E0 41 becomes 00 FF E0 41, Latin-1 text. The literal is split
        // before A because the escape for E0 would otherwise take it in as a further hex digit.
        QTest::newRow("2.4, a title unsynchronised, with its data length")
            << tag(4, frame(4, "TIT2",
                            QByteArray("\x00\x00\x00\x04\x00\xFF\x00\xE0"
                                       "A",
                                       9),
                            QByteArray("\x00\x03", 2)))
            << QString::fromLatin1("\xFF\xE0"
                                   "A")
            << tag(4, frame(4, "TIT2",
                            utf8(QString::fromLatin1("\xFF\xE0"
                                                     "A (1/3)"))) +
                          frame(4, "TRCK", utf8("1/3")));
        // An extended header of every flag its version defines, a CRC among them, is passed
        // over; the tag written anew has none.
        const QByteArray song23 =
            tag(3, frame(3, "TIT2", latin1("Song")) +
                       frame(3, "APIC", QByteArray("\0image/png\0\3\0\xFF\xE0", 15)) +
                       QByteArray(4, '\0'));
        const QByteArray song23After =
            tag(3, frame(3, "TIT2", utf16("Song (1/3)")) +
                       frame(3, "APIC", QByteArray("\0image/png\0\3\0\xFF\xE0", 15)) +
                       frame(3, "TRCK", utf16("1/3")));
        QTest::newRow("2.3, extended header with a CRC")
            << withExtendedHeader(song23) << "Song" << song23After;
        QTest::newRow("2.3, unsynchronised, extended header with a CRC")
            << wholeTagUnsynchronised(withExtendedHeader(song23)) << "Song" << song23After;
        QTest::newRow("2.4, extended header with update, CRC and restrictions")
            << withExtendedHeader(tag(4, frame(4, "TIT2", utf8("Song")) + QByteArray(4, '\0')))
            << "Song"
            << tag(4, frame(4, "TIT2", utf8("Song (1/3)")) + frame(4, "TRCK", utf8("1/3")));
        // Flag 08 marks the content as compressed. It reads as empty text, so the title set is the
        // suffix alone, and the new frame has its flags cleared.
        QTest::newRow("2.4, a compressed title is no text, and is replaced")
            << tag(4, frame(4, "TIT2", latin1("zz"), QByteArray("\x00\x08", 2))) << ""
            << tag(4, frame(4, "TIT2", utf8(" (1/3)")) + frame(4, "TRCK", utf8("1/3")));
    }
    void textFramesAreSetAndTheRestKept()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, title);
        QFETCH(QByteArray, expected);
        std::optional<Id3v2Tag> parsed = Id3v2Tag::parse(source);
        QVERIFY(parsed);
        QCOMPARE(parsed->text(Id3v2Text::Title), title);
        parsed->setText(Id3v2Text::Title, title + " (1/3)");
        parsed->setText(Id3v2Text::Track, "1/3");
        QCOMPARE(parsed->bytes(), expected);
        // What was written reads back the same.
        QCOMPARE(Id3v2Tag::parse(expected)->bytes(), expected);
    }

    void aNewTagIsEmpty_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("2.3") << 3 << tag(3, frame(3, "TLEN", utf16("1500")));
        QTest::newRow("2.4") << 4 << tag(4, frame(4, "TLEN", utf8("1500")));
    }
    // A text that was never set reads as empty, and a single setText yields a tag of just that
    // frame, without padding.
    void aNewTagIsEmpty()
    {
        QFETCH(int, major);
        Id3v2Tag made(major);
        QCOMPARE(made.text(Id3v2Text::Title), QString());
        made.setText(Id3v2Text::Length, "1500");
        QTEST(made.bytes(), "expected");
    }

    void tagsThatCannotBeTakenApart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no tag") << QByteArray("TAG and more");
        QTest::newRow("version 2.5") << tag(5, frame(4, "TIT2", latin1("x")));
        // Flag 40 means compression of the whole tag in 2.2, while 2.3 uses the same bit for the
        // extended header.
        QTest::newRow("compressed 2.2") << tag(2, frame(2, "TT2", latin1("x")), 0x40);
        // Byte 7 is the lowest byte of the frame's size: it now claims 64 bytes of content where 2
        // follow.
        QTest::newRow("a frame larger than the tag")
            << tag(3, frame(3, "TIT2", latin1("x")).replace(7, 1, "\x40", 1));
        QTest::newRow("a size that does not match the bytes")
            << tag(3, frame(3, "TIT2", latin1("x"))) + "extra";
    }
    void tagsThatCannotBeTakenApart()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Id3v2Tag::parse(bytes));
    }
};

QTEST_GUILESS_MAIN(TestId3v2Tag)
#include "test_id3v2_tag.moc"
