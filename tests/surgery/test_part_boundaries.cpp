// Where the parts of a divide start: at frames, for equal play time, or at equal byte counts.
#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "StepsSignal.h"
#include "surgery/PartBoundaries.h"

#include <QTest>
#include <algorithm>

// Checks the byte offsets at which a file is divided: a list of parts + 1 offsets that runs from 0
// to the file's size, or an empty list when the division is impossible. MP3 fixtures are indexed,
// divided by play time and checked twice, by frame arithmetic and by decoding the parts. Plain
// sizes go through the byte division against literal offsets. The function that chooses between
// the two divisions is compared with the one it should pick, for MP3 files and for data.
class TestPartBoundaries : public QObject
{
    Q_OBJECT

private slots:
    // Each boundary starts the frame that holds its share of the play time, so the parts play
    // equally long within a frame or two; the parts between the first and the last decode to
    // that length.
    void partsOfEqualPlayTime_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("parts");
        // With 2 parts there is no part between the first and the last, so those rows check only
        // the arithmetic; 3, 4 and 7 also decode.
        for (const Mp3Fixture& fixture : stepsFixtures() + mp3Fixtures()) {
            for (int parts : {2, 3, 4, 7})
                QTest::addRow("%s in %d", qPrintable(fixture.name), parts) << fixture.path << parts;
        }
    }
    void partsOfEqualPlayTime()
    {
        QFETCH(QString, path);
        QFETCH(int, parts);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const QList<qint64> boundaries = equalTimeBoundaries(index, parts);
        QCOMPARE(boundaries.size(), parts + 1);
        QCOMPARE(boundaries.front(), 0);
        // The outer boundaries are the file's own ends, not the first and last frame, so whatever
        // stands before or after the audio stays with the outer parts.
        QCOMPARE(boundaries.back(), index.fileSize());
        QCOMPARE(divideBoundaries(index, parts), boundaries);

        const QByteArray bytes = readFile(path);
        const qint64 frameSamples = index.samplesPerFrame();
        const qint64 share = index.lengthSamples() / parts;
        for (int part = 1; part < parts; ++part) {
            QVERIFY(boundaries[part] > boundaries[part - 1]);
            // The frame whose decoded audio starts nearest to the share of the parts' audio.
            const auto frame = std::find_if(
                index.frames().begin(), index.frames().end(),
                [&](const Mp3Frame& candidate) { return candidate.offset == boundaries[part]; });
            // A boundary must equal a frame's offset exactly; one that fell inside a frame would
            // match none.
            QVERIFY(frame != index.frames().end());
            const qint64 decoded =
                qint64(index.frames().size()) * frameSamples - index.skippedSamples();
            // Samples skipped at the start shift every frame's start: with frames of 1152 samples
            // and 1105 skipped, frame 1 starts at 47 and frame 0 before zero.
            const qint64 start =
                qint64(frame - index.frames().begin()) * frameSamples - index.skippedSamples();
            // The nearest frame start is at most half a frame from the ideal point, 576 samples
            // for frames of 1152.
            QVERIFY(std::abs(start - decoded * part / parts) <= frameSamples / 2);
            // Decodes the part that starts at this boundary, part + 1 counted from one, and leaves
            // out the last.
            if (part + 1 < parts) {
                const qint64 size = boundaries[part + 1] - boundaries[part];
                const DecodedAudio audio = decodeMp3(bytes.mid(boundaries[part], size));
                QVERIFY2(std::abs(audio.length() - share) <= 2 * frameSamples,
                         qPrintable(QStringLiteral("part %1 plays %2 samples, not about %3")
                                        .arg(part + 1)
                                        .arg(audio.length())
                                        .arg(share)));
            }
        }
    }

    // Never more parts than frames: each part holds at least one.
    void asManyPartsAsFrames()
    {
        const Mp3FrameIndex index =
            Mp3FrameIndex::ofFile(fixturePath(QStringLiteral("tone440-cbr128-stereo.mp3")));
        const qsizetype frames = qsizetype(index.frames().size());
        const QList<qint64> boundaries = equalTimeBoundaries(index, int(frames));
        QCOMPARE(boundaries.size(), frames + 1);
        // Boundary 0 is left out because it is byte 0, while the first frame may start later.
        for (qsizetype k = 1; k < frames; ++k)
            QCOMPARE(boundaries[k], index.frames()[size_t(k)].offset);
        // A count that cannot be met gives an empty list, not fewer parts.
        QVERIFY(equalTimeBoundaries(index, int(frames) + 1).isEmpty());
        QVERIFY(equalTimeBoundaries(index, 0).isEmpty());
    }

    void partsOfEqualBytes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QList<qint64>>("boundaries");
        // 4801141 / 3 is 1600380 with 1 left over, so the last part holds 1600381 bytes.
        QTest::newRow("4,801,141 bytes in 3, the rest to the last")
            << 4801141LL << 3 << QList<qint64>{0, 1600380, 3200760, 4801141};
        QTest::newRow("1,000,003 bytes in 2")
            << 1000003LL << 2 << QList<qint64>{0, 500001, 1000003};
        QTest::newRow("10 bytes in 3") << 10LL << 3 << QList<qint64>{0, 3, 6, 10};
        QTest::newRow("one part") << 7LL << 1 << QList<qint64>{0, 7};
        QTest::newRow("as many parts as bytes") << 3LL << 3 << QList<qint64>{0, 1, 2, 3};
        QTest::newRow("more parts than bytes") << 5LL << 7 << QList<qint64>{};
        // Even one part needs at least one byte.
        QTest::newRow("an empty file") << 0LL << 1 << QList<qint64>{};
        QTest::newRow("no parts") << 5LL << 0 << QList<qint64>{};
        // Both offsets exceed a signed 32-bit integer and the size exceeds an unsigned one, so
        // narrower arithmetic would show here.
        QTest::newRow("beyond 4 GiB")
            << 5000000003LL << 2 << QList<qint64>{0, 2500000001, 5000000003};
    }
    void partsOfEqualBytes()
    {
        QFETCH(qint64, size);
        QFETCH(int, parts);
        QFETCH(QList<qint64>, boundaries);
        QCOMPARE(equalByteBoundaries(size, parts), boundaries);
    }

    // Data, whatever its name, is divided by bytes.
    void dataIsDividedByBytes()
    {
        // The same size as the first row above, so the boundaries compared are 0, 1600380, 3200760
        // and 4801141.
        const QByteArray bytes = patternBytes(4801141);
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
        QCOMPARE(divideBoundaries(index, 3), equalByteBoundaries(bytes.size(), 3));
    }
};

QTEST_GUILESS_MAIN(TestPartBoundaries)
#include "test_part_boundaries.moc"
