/*
 * Runs whole copy plans through runCopy and checks the files written, the progress shown, and the
 * reads, writes and turns spent. A plan lists outputs, each a target with pieces that are held in
 * memory, made on demand or taken from a source range. CopyWatch supplies the bar, the ChunkFiles
 * and the scripted faults that record or disturb a run, and init resets them before each row.
 * Several tests also check that a failed or stopped copy leaves the targets and the running flag
 * as they should be.
 */
#include "CopyWatch.h"
#include "GeneratedFiles.h"
#include "SurgeryErrorOf.h"
#include "surgery/Copy.h"
#include "surgery/CopyGuard.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

// One piece of a plan as a table row gives it: held bytes (made here) or a range of the source.
struct PieceRow
{
    bool held;
    qint64 start; // of a range; the seed of held bytes
    qint64 size;
    ChunkBeat beat;
};
// Lets a whole list of pieces be one table column. The macro belongs at global scope, so PieceRow
// is declared outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<PieceRow>)

namespace {

// Two full chunks (2097152 bytes) and a rest, so copying the whole source takes three chunks.
constexpr qint64 SourceLength = 3000000;

// Gives the permission bits without the file type. A failed stat gives 0, which matches no mode
// expected below, so a missing file fails the comparison.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The seed comes from the row alone, so pieceOf and expectedBytes get the same bytes from separate
// calls; a row with start 1 uses seed 101.
QByteArray heldBytes(const PieceRow& row)
{
    return patternBytes(row.size, quint64(row.start) + 100);
}

} // namespace

// The copy routine itself, on plans that mix ranges of a source with bytes held in memory.
class TestCopy : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString source() const { return m_dir.filePath("source.mp3"); }

    Piece pieceOf(const PieceRow& row) const
    {
        return row.held ? Piece::held(heldBytes(row), row.beat)
                        : Piece::range(source(), row.start, row.size, row.beat);
    }

    // Works out the result without the copy code: the pieces' bytes joined in order, with a
    // 1-based start turned into a 0-based offset.
    QByteArray expectedBytes(const QList<PieceRow>& rows) const
    {
        QByteArray bytes;
        for (const PieceRow& row : rows)
            bytes +=
                row.held ? heldBytes(row) : patternBytes(SourceLength).mid(row.start - 1, row.size);
        return bytes;
    }

private slots:
    // Runs once before all tests, so the tests here treat the source as read-only.
    void initTestCase() { writeFile(source(), patternBytes(SourceLength)); }

    void init() { resetWatch(); }

    void piecesAreWrittenInOrder_data()
    {
        QTest::addColumn<QList<PieceRow>>("pieces");
        QTest::addColumn<QList<float>>("progress");
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("writes");
        // In these rows a Step chunk moves the bar and takes a turn, a Checkpoint chunk takes only
        // the turn, and a Silent chunk does neither.
        constexpr auto silent = ChunkBeat::Silent;
        constexpr auto checkpoint = ChunkBeat::Checkpoint;
        constexpr auto step = ChunkBeat::Step;
        // 2500000 bytes make 3 Step chunks, so the share of 90 gives 30 for each on top of the
        // preset 10. The header adds a fourth write but no read.
        QTest::newRow("held header before a range")
            << QList<PieceRow>{{true, 1, 417, silent}, {false, 101, 2500000, step}}
            << QList<float>{10, 40, 70, 100} << 3 << 3 << 4;
        // Held bytes are split like a range, which keeps the bar moving, but cost no reads.
        QTest::newRow("held bytes over two chunks move a chunk at a time")
            << QList<PieceRow>{{true, 2, 2500000, step}} << QList<float>{10, 40, 70, 100} << 3 << 0
            << 3;
        // Only two of the three chunks are steps, so each is worth 90 / 2 = 45: 10, 55, 100. The
        // Checkpoint accounts for the third turn.
        QTest::newRow("held bytes between two ranges")
            << QList<PieceRow>{{false, 1, 1048576, checkpoint},
                               {true, 3, 1000, step},
                               {false, 1048577, 5, step}}
            << QList<float>{10, 55, 100} << 3 << 2 << 3;
        // A piece of 0 bytes still counts as one chunk, with its own write, turn and the full 90
        // of progress.
        QTest::newRow("an empty held piece is one empty write")
            << QList<PieceRow>{{true, 4, 0, step}, {false, 7, 10, silent}} << QList<float>{10, 100}
            << 1 << 1 << 2;
    }
    void piecesAreWrittenInOrder()
    {
        QFETCH(QList<PieceRow>, pieces);
        QFETCH(QList<float>, progress);
        QFETCH(int, turns);
        QFETCH(int, reads);
        QFETCH(int, writes);
        const QString target = m_dir.filePath("target.mp3");
        CopyPlan plan;
        // The reference stays good because no further output is added to the plan while it is in
        // use.
        Output& output = plan.outputs.emplace_back();
        output.target = target;
        for (const PieceRow& row : pieces)
            output.pieces.push_back(pieceOf(row));
        plan.presets = {10};
        plan.share = 90;

        runCopy(plan, m_bar, m_files);

        QCOMPARE(readFile(target), expectedBytes(pieces));
        QCOMPARE(m_bar.values, progress);
        QCOMPARE(m_turns, turns);
        QCOMPARE(m_faults.count(FileAction::Read), reads);
        QCOMPARE(m_faults.count(FileAction::Write), writes);
        QCOMPARE(readFile(source()), patternBytes(SourceLength));
        // The running flag must be released once runCopy has returned.
        QVERIFY(!CopyGuard::copyRunning());
    }

    // A header made for the output goes in front of the source's own bytes, the source being the
    // target: the source is read whole before it is replaced.
    void aHeldHeaderInFrontOfItsOwnSource()
    {
        const QString folder = m_dir.filePath("self");
        QVERIFY(QDir().mkdir(folder));
        const QString file = folder + "/self.mp3";
        const QByteArray old = patternBytes(2500000, 5);
        writeFile(file, old);
        CopyPlan plan;
        plan.outputs.push_back({file,
                                {Piece::held("HEADER", ChunkBeat::Silent),
                                 Piece::range(file, 1, old.size(), ChunkBeat::Step)}});
        plan.share = 90;
        // The three chunks bring the bar to 30, 60 and 90; this value is then shown as the closing
        // 100.
        plan.last = 100;

        runCopy(plan, m_bar, m_files);

        QCOMPARE(readFile(file), "HEADER" + old);
        QCOMPARE(m_bar.values, (QList<float>{30, 60, 90, 100}));
        // Nothing but the target may remain, so a temporary file left in the folder would show up
        // here.
        QCOMPARE(folderEntries(folder), QStringList{"self.mp3"});
    }

    // Bytes made when they are written: two chunks and a rest of a made piece are its bytes in
    // order, made once for all its chunks and not before the copy writes them.
    void madeBytesAreMadeOnceWhenWritten()
    {
        const QString folder = freshFolder(m_dir.path());
        // The size is handed to the plan separately, so the chunks can be counted before the bytes
        // exist.
        const QByteArray bytes = patternBytes(2 * ChunkSize + 100, 9);
        int made = 0;
        CopyPlan plan;
        plan.outputs.push_back({folder + "/made.mp3",
                                {Piece::made(
                                    bytes.size(),
                                    [&] {
                                        ++made;
                                        return bytes;
                                    },
                                    ChunkBeat::Silent)}});

        // Building the plan must not call the maker yet.
        QCOMPARE(made, 0);
        runCopy(plan, m_bar, m_files);

        QCOMPARE(readFile(folder + "/made.mp3"), bytes);
        QCOMPARE(made, 1);
    }

    void stepsAreSharedAcrossOutputs()
    {
        const QString folder = m_dir.filePath("two");
        QVERIFY(QDir().mkdir(folder));
        CopyPlan plan;
        plan.outputs.push_back({folder + "/a.mp3", {Piece::held("a", ChunkBeat::Step)}});
        plan.outputs.push_back({folder + "/b.mp3",
                                {Piece::range(source(), 1, 2097152, ChunkBeat::Step),
                                 Piece::held("b", ChunkBeat::Silent)}});
        // The share is divided over the steps of both outputs: 1 for "a" and 2 for the
        // 2097152-byte range. 100 / 3 is cut to 33 per step, and with no closing value set the bar
        // ends at 99.
        plan.share = 100;

        runCopy(plan, m_bar, m_files);

        QCOMPARE(readFile(folder + "/a.mp3"), QByteArray("a"));
        QCOMPARE(readFile(folder + "/b.mp3"), patternBytes(2097152) + "b");
        QCOMPARE(m_bar.values, (QList<float>{33, 66, 99}));
    }

    // Every chunk counts towards the bytes written, silent ones too, over all outputs.
    void bytesWrittenCountEveryChunk()
    {
        const QString folder = m_dir.filePath("counted");
        QVERIFY(QDir().mkdir(folder));
        CopyPlan plan;
        plan.outputs.push_back({folder + "/a.mp3",
                                {Piece::held("head", ChunkBeat::Silent),
                                 Piece::range(source(), 1, 2097152 + 10, ChunkBeat::Step)}});
        plan.outputs.push_back(
            {folder + "/b.mp3", {Piece::range(source(), 5, 0, ChunkBeat::Checkpoint)}});
        plan.share = 100;

        runCopy(plan, m_bar, m_files);

        // The five reports match five chunks: 4 bytes, two full chunks, the rest of 10, and the
        // empty range of the second output, which repeats the total.
        constexpr qint64 total = 4 + 2097152 + 10;
        QCOMPARE(m_bar.written, (QList<std::pair<qint64, qint64>>{{4, total},
                                                                  {4 + 1048576, total},
                                                                  {4 + 2097152, total},
                                                                  {total, total},
                                                                  {total, total}}));
    }

    // A new file gets the permissions any new file gets; a file that is replaced keeps its own.
    void permissionsOfTheFilesWritten_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
        QTest::newRow("umask 002") << 002;
    }
    void permissionsOfTheFilesWritten()
    {
        QFETCH(int, umask);
        // Each row needs a folder of its own, since mkdir fails on one that exists and new.mp3 has
        // to be new.
        const QString folder = m_dir.filePath(QString("modes%1").arg(umask));
        QVERIFY(QDir().mkdir(folder));
        const QString existing = folder + "/existing.mp3";
        writeFile(existing, "old");
        // 0604 differs from what any of the three umasks gives a new file (0644, 0600, 0664), so a
        // mode that was not carried over is noticed.
        QVERIFY(::chmod(QFile::encodeName(existing), 0604) == 0);
        CopyPlan plan;
        plan.outputs.push_back({folder + "/new.mp3", {Piece::held("new", ChunkBeat::Step)}});
        plan.outputs.push_back({existing, {Piece::held("replaced", ChunkBeat::Step)}});
        plan.share = 100;
        // The umask belongs to the whole process, so the old one is put back straight after the
        // copy. The :: is needed because the fetched variable hides the function.
        const mode_t before = ::umask(mode_t(umask));

        runCopy(plan, m_bar, m_files);

        ::umask(before);
        QCOMPARE(modeOf(folder + "/new.mp3"), mode_t(0666 & ~umask));
        QCOMPARE(modeOf(existing), mode_t(0604));
        QCOMPARE(readFile(existing), QByteArray("replaced"));
    }

    // Copies run off the window's thread, so the routine never turns an event loop itself.
    void aCopyTurnsNoEventLoop()
    {
        bool ranMeanwhile = false;
        // A queued call runs only when this thread's event loop turns, so the flag would reveal a
        // turn made inside runCopy.
        QMetaObject::invokeMethod(
            this, [&] { ranMeanwhile = true; }, Qt::QueuedConnection);
        CopyPlan plan;
        plan.outputs.push_back({m_dir.filePath("quiet.mp3"),
                                {Piece::range(source(), 1, SourceLength, ChunkBeat::Step)}});
        plan.share = 100;

        // A default ChunkFiles is used so that the recording callback of m_files plays no part.
        runCopy(plan, m_bar, ChunkFiles());

        QVERIFY(!ranMeanwhile);
        QCOMPARE(readFile(m_dir.filePath("quiet.mp3")), patternBytes(SourceLength));
        // Shows that the queued call was really waiting; without this, the check above could pass
        // for the wrong reason.
        QCoreApplication::processEvents();
        QVERIFY(ranMeanwhile);
    }

    // A stop is asked for after every chunk, silent ones included, and once more before the
    // targets are replaced; wherever it comes, the copy fails and every target stays as it was.
    void aStopLeavesEveryTargetAsItWas_data()
    {
        QTest::addColumn<int>("stopAtAsk");
        QTest::addColumn<int>("asks");
        // 3 silent chunks, 1 held chunk and the final ask make 5. A stopAtAsk of 0 matches no ask,
        // because counting starts at 1.
        QTest::newRow("never") << 0 << 5;
        QTest::newRow("after the first chunk, in a silent piece") << 1 << 1;
        QTest::newRow("after the last chunk") << 4 << 4;
        // At the fifth ask all bytes have been written but no target has been replaced, so a stop
        // can still undo everything.
        QTest::newRow("once all is on the disk") << 5 << 5;
    }
    void aStopLeavesEveryTargetAsItWas()
    {
        QFETCH(int, stopAtAsk);
        QFETCH(int, asks);
        const QString folder = m_dir.filePath(QString("stop%1").arg(stopAtAsk));
        QVERIFY(QDir().mkdir(folder));
        writeFile(folder + "/existing.mp3", "old");
        CopyPlan plan;
        plan.outputs.push_back(
            {folder + "/new.mp3", {Piece::range(source(), 1, 2500000, ChunkBeat::Silent)}});
        plan.outputs.push_back({folder + "/existing.mp3", {Piece::held("new", ChunkBeat::Step)}});
        plan.share = 100;
        int asked = 0;
        m_files.setStopRequest([&] { return ++asked == stopAtAsk; });
        // The request refers to local variables while m_files outlives the test, so it must be
        // cleared on every way out, including the early return below.
        const auto noMoreStops = qScopeGuard([this] { m_files.setStopRequest({}); });

        const SurgeryError error = errorOf([&] { runCopy(plan, m_bar, m_files); });

        QCOMPARE(asked, asks);
        if (stopAtAsk == 0) {
            // Number 0 stands for a run that threw nothing.
            QCOMPARE(error.number(), 0);
            QCOMPARE(readFile(folder + "/existing.mp3"), QByteArray("new"));
            return;
        }
        QCOMPARE(error.number(), int(SurgeryError::UserInterrupt));
        QCOMPARE(error.description(), QString("The copy was stopped before it was complete."));
        // Neither new.mp3 nor a temporary file may be left behind.
        QCOMPARE(folderEntries(folder), QStringList{"existing.mp3"});
        QCOMPARE(readFile(folder + "/existing.mp3"), QByteArray("old"));
        QVERIFY(!CopyGuard::copyRunning());
    }

    void aFailingWriteOfHeldBytesIsReportedForTheTarget()
    {
        const QString target = m_dir.filePath("full.mp3");
        // The first write is the 100-byte range, so the second one is the held "tail".
        m_faults.failAt(FileAction::Write, 2, ENOSPC);
        CopyPlan plan;
        plan.outputs.push_back({target,
                                {Piece::range(source(), 1, 100, ChunkBeat::Step),
                                 Piece::held("tail", ChunkBeat::Step)}});
        plan.share = 100;

        const SurgeryError error = errorOf([&] { runCopy(plan, m_bar, m_files); });

        // The failure carries the same number and text as a full disk does for a plain write, and
        // names the target, not the source.
        QCOMPARE(error.number(), 61);
        QCOMPARE(error.description(),
                 QString("Cannot write \"%1\": the disk is full.").arg(target));
        // Of the two steps worth 50 each, only the first was completed, so the bar must not move
        // for the failed one.
        QCOMPARE(m_bar.values, QList<float>{50});
        QVERIFY(!CopyGuard::copyRunning());
    }
};

QTEST_GUILESS_MAIN(TestCopy)
#include "test_copy.moc"
