#include "GeneratedFiles.h"
#include "surgery/CopyRunner.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <semaphore>

// Copies on the copy thread: what comes back to the thread that started them, and in what order.
class TestCopyRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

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
        connect(&runner, &CopyRunner::progressed, this, [&](float value) {
            values.append(value);
            threads.append(QThread::currentThread());
        });
        QSignalSpy finished(&runner, &CopyRunner::finished);

        runner.start([&](ProgressSink& bar, const ChunkFiles& files) {
            Cut(source, target, {10, 35, "200000"}, bar, files);
        });
        QVERIFY(runner.busy());

        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!runner.busy());
        QVERIFY(!runner.failure());
        QCOMPARE(values, (QList<float>{33, 66, 99}));
        QCOMPARE(threads, QList<QThread*>(3, QThread::currentThread()));
        QCOMPARE(readFile(target), patternBytes(20000000).mid(999999, 3500000));
    }

    void aFailureIsReportedWithItsNumber()
    {
        const QString absent = m_dir.filePath("absent.mp3");
        CopyRunner runner;
        QSignalSpy finished(&runner, &CopyRunner::finished);

        runner.start([&](ProgressSink& bar, const ChunkFiles& files) {
            Divide(absent, m_dir.path(), 2, bar, files);
        });

        QVERIFY(finished.wait(60000));
        QVERIFY(runner.failure());
        QCOMPARE(runner.failure()->number(), 53);
        QCOMPARE(runner.failure()->description(),
                 QString("Cannot read \"%1\": the file does not exist.").arg(absent));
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

        runner.start([&](ProgressSink& bar, const ChunkFiles& files) {
            int chunks = 0;
            const ChunkFiles held([&] {
                if (++chunks == 2) {
                    atSecondChunk.release();
                    cancelled.acquire();
                }
                files.stopIfRequested();
            });
            Join(file1, file2, {JoinMode::Start}, bar, held);
        });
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

QTEST_GUILESS_MAIN(TestCopyRunner)
#include "test_copy_runner.moc"
