// varnosk-cli's cut with --snap: each edge moves to the quietest frame within half a second, so an
// edge typed a little before or after a silence lands inside it.
#include "CliProcess.h"
#include "GeneratedFiles.h"
#include "Mp3Audio.h"
#include "PausedRecording.h"
#include "mp3/Mp3FrameIndex.h"

#include <QTemporaryDir>
#include <QTest>

// Each check works backwards from the bytes written: the cut's frames are looked up in the source,
// and the offsets found are turned into seconds and compared with the known silences.
class TestCliCutSnaps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase; the rows of edgesLandInSilences only read it.
    QString m_source;

    // The time at which the cut's audio starts and ends in the source, in seconds.
    static std::pair<double, double> edgesIn(const QByteArray& source, const QByteArray& cut)
    {
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(source);
        // The tags are left out of the search, as the cut's own need not occur in the source.
        const QByteArray audio = joinedAudioOf(cut);
        const qint64 start = source.indexOf(audio);
        // An empty array would be found at offset 0, so a cut without audio needs a check of its
        // own.
        if (start < 0 || audio.isEmpty())
            return {-1, -1};
        // Only an offset where a frame starts has a time. A frame that starts at sample 131328 at
        // 44100 Hz gives 2.978 s; an offset inside a frame gives -1, which the caller refuses.
        const auto timeAt = [&index](qint64 offset) {
            const auto& frames = index.frames();
            for (size_t k = 0; k < frames.size(); ++k) {
                if (frames[k].offset == offset)
                    return double(index.frameStartSample(qsizetype(k))) / index.sampleRate();
            }
            // No frame starts where the audio ends, so a cut that runs to the end of the source
            // gets the whole length.
            return offset >= index.tags().audioEnd
                       ? double(index.lengthSamples()) / index.sampleRate()
                       : -1.0;
        };
        // The second offset lies just past the cut's last byte, which is the start of the first
        // frame left out.
        return {timeAt(start), timeAt(start + audio.size())};
    }

    // Both ends of a silence count as inside it.
    static bool inASilence(double seconds)
    {
        const QList<std::pair<double, double>> silences = PausedRecording::silences();
        return std::any_of(silences.begin(), silences.end(), [seconds](const auto& silence) {
            return seconds >= silence.first && seconds <= silence.second;
        });
    }

private slots:
    void initTestCase()
    {
        m_source = PausedRecording::make(m_dir.path(), "talk.mp3", {"-b:a", "128k"});
    }

    // The silences lie at 3.0-3.3, 6.3-7.1, 10.1-11.6 and 14.6-17.6 s; the rows without --snap
    // show that the typed edges lie in sound.
    void edgesLandInSilences_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("snap");
        // 6.0 lies 0.3 s before the silence that starts at 6.3, and 11.9 lies 0.3 s after the one
        // that ends at 11.6: both are within reach of the snap.
        QTest::newRow("before and after a pause, snapped") << "6.0"
                                                           << "11.9" << true;
        QTest::newRow("before and after a pause, as typed") << "6.0"
                                                            << "11.9" << false;
        // 3.1 already lies in the silence from 3.0 to 3.3 and must still be in one after the snap;
        // 14.3 has to move on to 14.6 or later.
        QTest::newRow("in a short pause and before a long one, snapped") << "3.1"
                                                                         << "0:14.3" << true;
        QTest::newRow("after a pause and before one, snapped") << "7.4"
                                                               << "9.8" << true;
        QTest::newRow("after a pause and before one, as typed") << "7.4"
                                                                << "9.8" << false;
    }
    void edgesLandInSilences()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, snap);
        const QString target = m_dir.filePath(QStringLiteral("cut.mp3"));
        // Without this a run that writes nothing could pass on the cut of the row before.
        QFile::remove(target);
        // Frame edges, so that the cut is found in the source's bytes.
        QStringList arguments{"cut",  m_source, target,    "--from",       from,
                              "--to", to,       "--quiet", "--keep-frames"};
        if (snap)
            arguments << QStringLiteral("--snap");
        const CliResult result = runCli(arguments);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        const auto [start, end] = edgesIn(readFile(m_source), readFile(target));
        // Stops on the -1 of edgesIn, which would otherwise pass for an edge in sound in the rows
        // without --snap.
        QVERIFY2(start >= 0 && end > start, qPrintable(QString("%1 to %2").arg(start).arg(end)));
        // One comparison serves both kinds of row: a snapped edge must lie in a silence, a typed
        // one must not.
        QVERIFY2(inASilence(start) == snap, qPrintable(QString("starts at %1").arg(start)));
        QVERIFY2(inASilence(end) == snap, qPrintable(QString("ends at %1").arg(end)));
    }

    // Bytes that are no audio have no levels to look for pauses in. The run fails before a target
    // exists, and --quiet does not hold back the reason.
    void aSnappedCutOfDataIsRefused()
    {
        const QString source = m_dir.filePath(QStringLiteral("data.mp3"));
        const QString target = m_dir.filePath(QStringLiteral("data-cut.mp3"));
        writeFile(source, patternBytes(100000, 3));
        const CliResult result =
            runCli({"cut", source, target, "--from", "1", "--to", "2", "--snap", "--quiet"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("varnosk-cli: Cannot snap the cut of \"%1\" to its "
                                            "pauses: the levels of its audio are not known.\n")
                                 .arg(source)
                                 .toUtf8());
        QVERIFY(!QFile::exists(target));
    }
};

QTEST_GUILESS_MAIN(TestCliCutSnaps)
#include "test_cli_cut_snaps.moc"
