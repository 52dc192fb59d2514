/*
 * Starts cuts, divides and joins through CopyRunner and checks what the starting thread receives:
 * progress values, the finished signal and, after it, the failure if there was one. The job given
 * to start() runs on another thread with the progress sink and chunk files passed to it, while the
 * test waits in QSignalSpy::wait(), whose event loop delivers the signals. The jobs capture local
 * variables by reference, so those must live until the finished signal has arrived. Failures are
 * provoked with an absent source, with writes that throw and with a cancel timed by semaphores.
 */
#include "GeneratedFiles.h"
#include "ThrowingWrites.h"
#include "surgery/CopyRunner.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <semaphore>

// QTest stores the values of a data column through Qt's meta-type system, so the type needs an
// entry there to be a column of the table below.
Q_DECLARE_METATYPE(ThrowingWrites::Thrown)

// Copies on the copy thread: what comes back to the thread that started them, and in what order.
class TestCopyRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The default seed must stay the one patternBytes() uses when it gets none, because the first
    // test compares its result with patternBytes(20000000).
    QString makeFile(const QString& name, qint64 size, quint64 seed = 1)
    {
        writeFile(m_dir.filePath(name), patternBytes(size, seed));
        return m_dir.filePath(name);
    }

private slots:
    void progressComesBackInOrderBeforeTheEnd()
    {
        const QString source = makeFile("song.mp3", 20000000);
        const QString target = m_dir.filePath("cut.mp3");
        CopyRunner runner;
        QList<float> values;
        QList<QThread*> threads;
        // With this object as context, Qt runs the lambda on this object's thread, so the two
        // lists need no lock. The thread is recorded to prove it.
        connect(&runner, &CopyRunner::progressed, this, [&](float value) {
            values.append(value);
            threads.append(QThread::currentThread());
        });
        QSignalSpy finished(&runner, &CopyRunner::finished);

        runner.start(
            [&](ProgressSink& bar, const ChunkFiles& files) {
                CutSeconds(source, target, 10, 45, 200, bar, files);
            },
            target);
        QVERIFY(runner.busy());

        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!runner.busy());
        QVERIFY(!runner.failure());
        // The steps are 100 div 3, so the last value is 99 and not 100.
        QCOMPARE(values, (QList<float>{33, 66, 99}));
        QCOMPARE(threads, QList<QThread*>(3, QThread::currentThread()));
        // 10 s and 45 s of 200 s lie at 1,000,000 and 4,500,000 of 20,000,000 bytes. Positions
        // count from 1, so the cut begins at offset 999,999 and holds 3,500,000 bytes.
        QCOMPARE(readFile(target), patternBytes(20000000).mid(999999, 3500000));
    }

    void aFailureIsReportedWithItsNumber()
    {
        const QString absent = m_dir.filePath("absent.mp3");
        CopyRunner runner;
        QSignalSpy finished(&runner, &CopyRunner::finished);

        // The failure arises inside Divide() on the copy thread. Its message must name the absent
        // source, not the path given as start()'s last argument.
        runner.start([&](ProgressSink& bar,
                         const ChunkFiles& files) { Divide(absent, m_dir.path(), 2, bar, files); },
                     m_dir.path());

        QVERIFY(finished.wait(60000));
        QVERIFY(runner.failure());
        QCOMPARE(runner.failure()->number(), 53);
        QCOMPARE(runner.failure()->description(),
                 QString("Cannot read \"%1\": the file does not exist.").arg(absent));
    }

    void anythingThrownEndsTheJobWithOneMessageAndNothingWritten_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<ThrowingWrites::Thrown>("thrown");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        using T = ThrowingWrites::Thrown;
        // %1 becomes the output path. One call of QString::arg() fills both places in the join
        // texts, where the output is file 1 itself.
        QTest::newRow("cut, out of memory")
            << "cut" << T::OutOfMemory << 7 << "Cannot write \"%1\": out of memory.";
        QTest::newRow("divide, out of memory")
            << "divide" << T::OutOfMemory << 7 << "Cannot write \"%1\": out of memory.";
        QTest::newRow("join, out of memory")
            << "join" << T::OutOfMemory << 7
            << "Cannot write \"%1\": out of memory. \"%1\" is unchanged.";
        QTest::newRow("cut, a library's exception")
            << "cut" << T::LibraryFault << 51
            << "Cannot write \"%1\": an unexpected error occurred (vector too long).";
        QTest::newRow("join, something not an exception")
            << "join" << T::Unknown << 51
            << "Cannot write \"%1\": an unexpected error occurred. \"%1\" is unchanged.";
    }
    void anythingThrownEndsTheJobWithOneMessageAndNothingWritten()
    {
        QFETCH(QString, job);
        QFETCH(ThrowingWrites::Thrown, thrown);
        QFETCH(int, number);
        QFETCH(QString, description);
        // A folder for each row keeps the list of entries taken before the copy down to the two
        // files written here.
        const QString folder = m_dir.filePath("thrown-" + QString(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString file1 = folder + "/one.mp3";
        writeFile(file1, patternBytes(5000000, 2));
        writeFile(folder + "/two.mp3", patternBytes(3000000, 3));
        const QStringList before = folderEntries(folder);
        const QString output = job == "cut"      ? folder + "/cut.mp3"
                               : job == "divide" ? folder
                                                 : file1;
        // The runner gets just the address, so the object is declared before the runner and
        // destroyed after it.
        ThrowingWrites faults(thrown);
        CopyRunner runner;
        runner.setIoFaults(&faults);
        QSignalSpy finished(&runner, &CopyRunner::finished);

        runner.start(
            [&](ProgressSink& bar, const ChunkFiles& files) {
                if (job == "cut")
                    CutSeconds(file1, output, 0, 40, 50, bar, files);
                else if (job == "divide")
                    Divide(file1, folder, 3, bar, files);
                else
                    Join(file1, folder + "/two.mp3", {JoinMode::End}, bar, files);
            },
            output);

        QVERIFY(finished.wait(60000));
        QVERIFY(runner.failure());
        QCOMPARE(runner.failure()->number(), number);
        QCOMPARE(runner.failure()->description(), description.arg(output));
        QCOMPARE(folderEntries(folder), before);
        QCOMPARE(readFile(file1), patternBytes(5000000, 2));

        // The runner goes on: the next copy runs as usual.
        runner.setIoFaults(nullptr);
        runner.start([&](ProgressSink& bar,
                         const ChunkFiles& files) { Divide(file1, folder, 2, bar, files); },
                     folder);
        // The spy still holds the first job's signal; wait() returns true only for a new one.
        QVERIFY(finished.wait(60000));
        QVERIFY(!runner.failure());
        QCOMPARE(readFile(folder + "/Varnosk1.mp3") + readFile(folder + "/Varnosk2.mp3"),
                 patternBytes(5000000, 2));
    }

    // A cancelled join stops after its current chunk and leaves file 1 and its folder as they were.
    void aCancelledJoinLeavesFile1AsItWas()
    {
        const QString folder = m_dir.filePath("join");
        QVERIFY(QDir().mkdir(folder));
        const QString file1 = folder + "/one.mp3";
        const QString file2 = folder + "/two.mp3";
        writeFile(file1, patternBytes(5000000, 2));
        writeFile(file2, patternBytes(3000000, 3));
        std::binary_semaphore atSecondChunk(0);
        std::binary_semaphore cancelled(0);
        CopyRunner runner;
        QSignalSpy finished(&runner, &CopyRunner::finished);

        runner.start(
            [&](ProgressSink& bar, const ChunkFiles& files) {
                int chunks = 0;
                // Stands in front of the runner's own chunk files. At the second chunk the copy
                // thread reports its arrival and sleeps until the cancel has been requested, then
                // hands the call on to stopIfRequested(). Without the two semaphores the join
                // could be over before the cancel came.
                const ChunkFiles held([&] {
                    if (++chunks == 2) {
                        atSecondChunk.release();
                        cancelled.acquire();
                    }
                    files.stopIfRequested();
                });
                Join(file1, file2, {JoinMode::Start}, bar, held);
            },
            file1);
        // Blocks until the join is at its second chunk. The two files must be large enough to need
        // two chunks, or this would wait forever.
        atSecondChunk.acquire();
        runner.cancel();
        cancelled.release();

        QVERIFY(finished.wait(60000));
        QVERIFY(runner.failure());
        QCOMPARE(runner.failure()->description(),
                 QString("The copy was stopped before it was complete. \"%1\" is unchanged.")
                     .arg(file1));
        QCOMPARE(readFile(file1), patternBytes(5000000, 2));
        QCOMPARE(folderEntries(folder), (QStringList{"one.mp3", "two.mp3"}));
    }
};

// Even without a GUI this main creates a QCoreApplication, which the event loop inside wait()
// needs.
QTEST_GUILESS_MAIN(TestCopyRunner)
#include "test_copy_runner.moc"
