// The analyses of files: one per file in its present state, made again once the file changes,
// and kept within their memory budget.
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "mp3/Mp3Analyses.h"
#include "surgery/AudioTimes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// Checks when Mp3Analyses::of hands back the analysis it has and when it makes a new one, mostly
// by comparing shared pointers. A test writes a fixture into the temporary folder, asks for its
// analysis, changes the file or the budget, and asks again. The folder is shared by all tests, so
// they use different file names. Since of can return before the frames are indexed, the tests call
// index(), which waits for them, before relying on lengths or sizes.
class TestAnalyses : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QByteArray fixture(const QString& name) { return readFile(mp3Fixture(name).path); }

    QString copyOf(const QString& fixtureName, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, fixture(fixtureName));
        return path;
    }

    // The expected length comes straight from the fixture's bytes, without going through
    // Mp3Analyses, so a stale analysis can't also supply the value it is compared with.
    static qint64 lengthOf(const QString& fixtureName)
    {
        return Mp3FrameIndex::ofBytes(fixture(fixtureName)).lengthSamples();
    }

private slots:
    void oneAnalysisForOneFile()
    {
        Mp3Analyses analyses;
        const QString path = copyOf("tone440-cbr128-stereo.mp3", "one.mp3");
        const QString otherName = m_dir.filePath("other name.mp3");
        // A hard link gives the same inode a second name, where a copy would be another file with
        // an inode of its own.
        QVERIFY(::link(qPrintable(path), qPrintable(otherName)) == 0);

        const std::shared_ptr<Mp3Analysis> first = analyses.of(path);
        QCOMPARE(analyses.of(path), first);
        // Known by device and inode, not by name.
        QCOMPARE(analyses.of(otherName), first);
        QCOMPARE(first->index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));
    }

    void aFileReplacedUnderItsNameIsAnalysedAgain_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("another file renamed over it") << false;
        QTest::newRow("written over in place") << true;
    }

    void aFileReplacedUnderItsNameIsAnalysedAgain()
    {
        QFETCH(bool, inPlace);
        Mp3Analyses analyses;
        // Both rows run in the same folder, so each has its own file name and starts from a file
        // the other hasn't touched.
        const QString path = copyOf("tone440-cbr128-stereo.mp3", inPlace ? "a.mp3" : "b.mp3");
        const std::shared_ptr<Mp3Analysis> before = analyses.of(path);
        QCOMPARE(before->index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));

        if (inPlace) {
            writeFile(path, fixture("sweep-vbr-stereo.mp3"));
        } else {
            const QString other = copyOf("sweep-vbr-stereo.mp3", "new.mp3");
            // The rename puts another inode under the old name, while the other row keeps the path
            // and changes the content.
            QVERIFY(::rename(qPrintable(other), qPrintable(path)) == 0);
        }

        const std::shared_ptr<Mp3Analysis> after = analyses.of(path);
        // Comparing pointers is sound because before is still held: its address can't be reused
        // for the new analysis.
        QVERIFY(after != before);
        QCOMPARE(after->index().lengthSamples(), lengthOf("sweep-vbr-stereo.mp3"));
        // The old analysis still describes the old bytes for whoever holds it.
        QCOMPARE(before->index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));
    }

    // A file written again with bytes of the same length, its time set back as it was (as a
    // file deleted and written at once may get its inode, size and time back): the bytes differ.
    void aFileOfTheSameSizeAndTimeWrittenAgainIsAnalysedAgain()
    {
        Mp3Analyses analyses;
        const QByteArray tone = fixture("tone440-cbr128-stereo.mp3");
        const QString path = copyOf("tone440-cbr128-stereo.mp3", "same size.mp3");
        struct stat before;
        // The times must be read before the file is written again, as the write moves them on.
        QVERIFY(::stat(qPrintable(path), &before) == 0);
        const std::shared_ptr<Mp3Analysis> first = analyses.of(path);
        QCOMPARE(first->index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));

        // The same bytes less the last frame, with zeros where it was.
        const Mp3FrameIndex frames = Mp3FrameIndex::ofBytes(tone);
        const qint64 lastFrame = frames.frames().back().offset;
        // Zeros fill exactly the bytes of the last frame and whatever follows it. In a file of
        // 1000 bytes whose last frame starts at 900, 900 bytes are kept and 100 zeros added, so
        // the size stays 1000.
        writeFile(path, tone.left(lastFrame) + QByteArray(tone.size() - lastFrame, '\0'));
        // utimensat takes the access time first, then the modification time. It can't set the
        // inode's change time, which still moves on.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, qPrintable(path), times, 0) == 0);

        const std::shared_ptr<Mp3Analysis> again = analyses.of(path);
        QVERIFY(again != first);
        // Zeros hold no frame sync, so exactly one frame fewer shows that the new bytes were read.
        QCOMPARE(again->index().frames().size(), frames.frames().size() - 1);
    }

    // The jobs take their frames from the shared analyses: a cut of a file replaced since it was
    // played is placed by the new file's frames.
    void theJobsMapTimesOnTheFileAsItIsNow()
    {
        const QString path = copyOf("tone440-cbr128-stereo.mp3", "job.mp3");
        const AudioTimes before(path, 0);
        QCOMPARE(before.index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));
        const QString other = copyOf("sweep-vbr-stereo.mp3", "job new.mp3");
        QVERIFY(::rename(qPrintable(other), qPrintable(path)) == 0);

        const AudioTimes after(path, 0);
        QCOMPARE(after.index().lengthSamples(), lengthOf("sweep-vbr-stereo.mp3"));
        QCOMPARE(after.fileSize(), qint64(fixture("sweep-vbr-stereo.mp3").size()));
    }

    void theOldestGoFirstBeyondTheBudget()
    {
        const QString a = copyOf("tone440-cbr128-stereo.mp3", "budget a.mp3");
        const QString b = copyOf("sweep-vbr-stereo.mp3", "budget b.mp3");
        qint64 bytesA = 0;
        qint64 bytesB = 0;
        {
            Mp3Analyses measure;
            // Indexing both first means that the sizes taken below are those of finished analyses.
            measure.of(a)->index();
            measure.of(b)->index();
            bytesA = measure.of(a)->bytesHeld();
            bytesB = measure.of(b)->bytesHeld();
            QCOMPARE(measure.bytesHeld(), bytesA + bytesB);
        }
        QVERIFY(bytesA > 0 && bytesB > 0);

        // One byte short of both: with sizes 300 and 200 the budget is 499, so either analysis
        // fits alone but not the two together.
        Mp3Analyses analyses(bytesA + bytesB - 1);
        const std::shared_ptr<Mp3Analysis> first = analyses.of(a);
        first->index();
        analyses.of(b)->index();
        analyses.of(b); // b is the one used last
        // The analysis of a no longer counts, although first still keeps it alive here.
        QCOMPARE(analyses.bytesHeld(), bytesB);
        const std::shared_ptr<Mp3Analysis> again = analyses.of(a);
        QVERIFY(again != first);
        QCOMPARE(again->index().lengthSamples(), first->index().lengthSamples());
    }

    void dataHasNoPlayLength()
    {
        Mp3Analyses analyses;
        const QString path = m_dir.filePath("text.mp3");
        writeFile(path, QByteArray("not audio at all\n").repeated(100));
        const std::shared_ptr<Mp3Analysis> analysis = analyses.of(path);
        QVERIFY(!analysis->index().isMp3());
        // An analysis not yet indexed has no play length either; index() above has already waited,
        // so the empty value here is the final result.
        QCOMPARE(analysis->playLengthMs(), std::optional<qint64>());
        QCOMPARE(analysis->format().has_value(), false);
    }

    void aMissingFileIsRefusedNamed()
    {
        Mp3Analyses analyses;
        const QString path = m_dir.filePath("missing.mp3");
        try {
            // The error must come from of itself, not later from index().
            analyses.of(path);
            QFAIL("a missing file was analysed");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.description(),
                     QString("Cannot read \"%1\": the file does not exist.").arg(path));
        }
    }

    // A gate holds every analysis back; whoever waits for the index waits until it opens.
    void aHeldAnalysisIsNotIndexedUntilReleased()
    {
        Mp3Analyses analyses;
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        // The gate has to be set before the file is asked for, or the analysis could run through
        // at once. The predicate also covers a late arrival: a thread that gets here after the
        // notification sees open and doesn't wait.
        analyses.setGate([&] {
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return open; });
        });
        const std::shared_ptr<Mp3Analysis> analysis =
            analyses.of(copyOf("tone440-cbr128-stereo.mp3", "held.mp3"));
        // The callback shares ownership of the flag because the test never waits for the call,
        // which may come after this function has returned. It is atomic as the call may come from
        // another thread.
        const auto called = std::make_shared<std::atomic<bool>>(false);
        analysis->whenIndexed([called] { *called = true; });
        QVERIFY(!analysis->indexed());
        QCOMPARE(analysis->playLengthMs(), std::optional<qint64>());
        QVERIFY(!*called);
        {
            // Setting open under the mutex keeps the change from falling between the waiter's
            // check and its sleep, where the notification would be lost.
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
        // This blocks until the analysis is done, so it must come after the gate opens; before
        // that it would wait forever.
        QCOMPARE(analysis->index().lengthSamples(), lengthOf("tone440-cbr128-stereo.mp3"));
        QVERIFY(analysis->indexed());
    }
};

QTEST_GUILESS_MAIN(TestAnalyses)
#include "test_analyses.moc"
