// The length frame of an ID3v2 tag set to an output's own length, every other byte kept.
#include "TagBytes.h"
#include "mp3/Id3v2Length.h"

#include <QTest>

namespace {

QList<std::pair<QByteArray, QString>> songOne(const QByteArray& title, const QByteArray& length)
{
    return {{title, "Song One"}, {length, "223791"}};
}

} // namespace

class TestId3v2Length : public QObject
{
    Q_OBJECT

private slots:
    void theLengthFrameTellsTheNewLength_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("expected");
        // Padding takes up the growth, so the tag keeps its size.
        QTest::newRow("2.2, TLE") << id3v2TextTag(2, songOne("TT2", "TLE"), 20)
                                  << id3v2TextTag(2, {{"TT2", "Song One"}, {"TLE", "20000"}}, 21);
        QTest::newRow("2.3, TLEN")
            << id3v2TextTag(3, songOne("TIT2", "TLEN"), 20)
            << id3v2TextTag(3, {{"TIT2", "Song One"}, {"TLEN", "20000"}}, 21);
        QTest::newRow("2.4, TLEN")
            << id3v2TextTag(4, songOne("TIT2", "TLEN"), 20)
            << id3v2TextTag(4, {{"TIT2", "Song One"}, {"TLEN", "20000"}}, 21);
        QTest::newRow("2.3, no padding: a shorter length is padded")
            << id3v2TextTag(3, songOne("TIT2", "TLEN"))
            << id3v2TextTag(3, {{"TIT2", "Song One"}, {"TLEN", "20000"}}, 1);
        QTest::newRow("2.3, no padding: the tag grows")
            << id3v2TextTag(3, {{"TLEN", "9000"}, {"TIT2", "Song One"}})
            << id3v2TextTag(3, {{"TLEN", "20000"}, {"TIT2", "Song One"}});

        // An extended header of every flag (a CRC of the old frames among them) is left out;
        // padding keeps the tag's size.
        const QByteArray plain23 = id3v2TextTag(3, songOne("TIT2", "TLEN"), 10);
        QTest::newRow("2.3, extended header with a CRC")
            << withExtendedHeader(plain23)
            << id3v2TextTag(3, {{"TIT2", "Song One"}, {"TLEN", "20000"}}, 10 + 14 + 1);
        const QByteArray plain24 = id3v2TextTag(4, songOne("TIT2", "TLEN"), 10);
        QTest::newRow("2.4, extended header with a CRC, restrictions and update")
            << withExtendedHeader(plain24)
            << id3v2TextTag(4, {{"TIT2", "Song One"}, {"TLEN", "20000"}}, 10 + 15 + 1);
        const QByteArray unsynced23 = wholeTagUnsynchronised(withExtendedHeader(plain23));
        const QByteArray unsyncedFrames =
            wholeTagUnsynchronised(id3v2TextTag(3, {{"TIT2", "Song One"}, {"TLEN", "20000"}}));
        QTest::newRow("2.3, unsynchronised, extended header with a CRC")
            << unsynced23
            << wholeTagUnsynchronised(id3v2TextTag(3, {{"TIT2", "Song One"}, {"TLEN", "20000"}},
                                                   int(unsynced23.size() - unsyncedFrames.size())));

        // A whole tag unsynchronised: a title holding 0xFF 0xFB is stored with a zero between.
        QByteArray unsynced("ID3\x03\x00\x80\x00\x00\x00\x00", 10);
        const QByteArray title = QByteArray("TIT2\x00\x00\x00\x04\x00\x00\x00A\xFF\x00\xFB", 15);
        const QByteArray lengthBefore =
            QByteArray("TLEN\x00\x00\x00\x07\x00\x00\x00", 11) + "223791";
        const QByteArray lengthAfter = QByteArray("TLEN\x00\x00\x00\x06\x00\x00\x00", 11) + "20000";
        QByteArray unsyncedAfter = unsynced;
        unsynced += title + lengthBefore;
        unsynced[9] = char(unsynced.size() - 10);
        unsyncedAfter += title + lengthAfter + QByteArray(1, '\0');
        unsyncedAfter[9] = char(unsyncedAfter.size() - 10);
        QTest::newRow("2.3, unsynchronised") << unsynced << unsyncedAfter;

        // Version 2.4 with a footer and a frame unsynchronised on its own, copied as it stands.
        const QByteArray ownFrame = QByteArray("TIT2\x00\x00\x00\x04\x00\x02\x00A\xFF\x00", 14);
        QByteArray footed = QByteArray("ID3\x04\x00\x10\x00\x00\x00\x00", 10) + ownFrame +
                            QByteArray("TLEN\x00\x00\x00\x07\x00\x00\x00", 11) + "223791";
        footed[9] = char(footed.size() - 10);
        QByteArray footedAfter = QByteArray("ID3\x04\x00\x10\x00\x00\x00\x00", 10) + ownFrame +
                                 QByteArray("TLEN\x00\x00\x00\x06\x00\x00\x00", 11) + "20000" +
                                 QByteArray(1, '\0');
        footedAfter[9] = char(footedAfter.size() - 10);
        for (QByteArray* tag : {&footed, &footedAfter})
            *tag += "3DI" + tag->mid(3, 7);
        QTest::newRow("2.4, footer, a frame unsynchronised") << footed << footedAfter;
    }
    void theLengthFrameTellsTheNewLength()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> rewritten = withLengthFrame(tag, 20000);
        QVERIFY(rewritten);
        QCOMPARE(*rewritten, expected);
    }

    // A tag that cannot be taken apart, or that tells no length, is left as it is.
    void otherTagsAreLeftAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("no length frame") << id3v2TextTag(3, {{"TIT2", "Song One"}}, 10);
        QByteArray compressed = id3v2TextTag(2, songOne("TT2", "TLE"));
        compressed[5] = 0x40;
        QTest::newRow("2.2, compressed") << compressed;
        QByteArray overlong = id3v2TextTag(3, songOne("TIT2", "TLEN"));
        overlong[17] = 0x7F; // the first frame claims more than the tag holds
        QTest::newRow("a frame longer than the tag") << overlong;
        QTest::newRow("version 5")
            << QByteArray(id3v2TextTag(3, songOne("TIT2", "TLEN"))).replace(3, 1, "\x05");
        QTest::newRow("the size does not match") << id3v2TextTag(3, songOne("TIT2", "TLEN")) + "x";
        QTest::newRow("APE") << tagSampleBytes(TagSample::ApeWithHeader, 1);
        QTest::newRow("empty") << QByteArray();
    }
    void otherTagsAreLeftAsTheyAre()
    {
        QFETCH(QByteArray, tag);
        QVERIFY(!withLengthFrame(tag, 20000));
    }
};

QTEST_GUILESS_MAIN(TestId3v2Length)
#include "test_id3v2_length.moc"
