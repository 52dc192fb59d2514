/*
 * Exercises reading and writing byte ranges of real files through ChunkFiles, with positions that
 * count from 1 and long reads split into chunks of 1048576 bytes. The tests build their files in
 * one temporary folder, call the shared m_files on them, and compare either the bytes on disk with
 * a repeatable pattern or the error raised with its number and full text. Failures that a disk
 * does not produce on demand are scripted, and those rows use a ChunkFiles of their own. The
 * 3,000,000-byte source is shared between tests, so a test that aims a write at it also checks
 * that it is unchanged.
 */
#include "GeneratedFiles.h"
#include "ScriptedIoFaults.h"
#include "SpecialFiles.h"
#include "surgery/ChunkFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

// One folder serves all tests, so apart from source.mp3 a test uses file names that no other test
// takes; a reused name could bring in old content.
class TestChunkFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_turns = 0;
    // The callback only counts its calls, and readChunksSplitsAtChunkBoundaries compares that
    // count with its "turns" column.
    ChunkFiles m_files{[this] { ++m_turns; }};

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A 3,000,000-byte pattern file.
    QString source()
    {
        const QString file = path("source.mp3");
        // Whichever test asks first writes the file and later calls just return the path, so tests
        // can run singly or in any order.
        if (!fileExists(file))
            writeFile(file, patternBytes(3000000));
        return file;
    }

    // Runs the action and checks both the number and the whole text of the SurgeryError it throws.
    // An exception of another type is not caught here and leaves the helper.
    static void expectError(const std::function<void()>& action, int number,
                            const QString& description)
    {
        try {
            action();
            // Reached only when the action threw nothing. The macro returns from this helper, not
            // from the test that called it.
            QFAIL("no error");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(error.description(), description);
        }
    }

private slots:
    // Qt Test calls this before each test and each table row, so the count starts at 0 although
    // m_files lives on.
    void init() { m_turns = 0; }

    void readChunksSplitsAtChunkBoundaries_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("turns");
        // An empty range still gives one chunk, an empty one. The LL suffixes give the values the
        // exact type of the qint64 columns, which Qt Test insists on.
        QTest::newRow("empty") << 1LL << 0LL << QList<qint64>{0} << 0;
        QTest::newRow("one byte short of a chunk")
            << 1LL << 1048575LL << QList<qint64>{1048575} << 0;
        // A full chunk costs a turn and a shorter rest does not: 1048576 bytes take 1 turn, and
        // one byte more adds a chunk but no turn.
        QTest::newRow("exactly one chunk") << 1LL << 1048576LL << QList<qint64>{1048576} << 1;
        QTest::newRow("one byte over") << 1LL << 1048577LL << QList<qint64>{1048576, 1} << 1;
        // 2500000 - 2 * 1048576 = 402848 bytes are left for the third chunk.
        QTest::newRow("from 101") << 101LL << 2500000LL << QList<qint64>{1048576, 1048576, 402848}
                                  << 2;
    }
    void readChunksSplitsAtChunkBoundaries()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, turns);
        const QByteArray all = patternBytes(3000000);
        // The old entry must be gone afterwards: a successful read replaces the list and does not
        // add to it.
        ChunkList list{"left over"};
        m_files.ReadChunks(source(), list, start, size);

        QCOMPARE(list.size(), sizes.size());
        qint64 position = start;
        for (qsizetype k = 0; k < list.size(); ++k) {
            QCOMPARE(list[k].size(), sizes[k]);
            // Positions count from 1 and mid() from 0, hence the - 1. In the last row the second
            // chunk starts at 101 + 1048576 = 1048677.
            QCOMPARE(list[k], all.mid(position - 1, sizes[k]));
            position += sizes[k];
        }
        QCOMPARE(m_turns, turns);
        // chunkCount must agree with the split, including 1 for a size of 0.
        QCOMPARE(chunkCount(size), qint64(sizes.size()));
    }

    void readPastTheEndIsAnError()
    {
        const QString file = source();
        // The last byte asked for is 2999990 + 20 - 1 = 3000009. The read fails as a whole instead
        // of returning the 11 bytes that exist.
        expectError([&] { m_files.ReadChunk(file, 2999990, 20); }, SurgeryError::ReadPastEnd,
                    QString("Cannot read \"%1\": bytes 2999990 to 3000009 were asked for, but the "
                            "file ends at byte 3000000.")
                        .arg(file));
        // The range from 2999991 to 3000000 ends exactly on the last byte and is still allowed.
        QCOMPARE(m_files.ReadChunk(file, 2999991, 10), patternBytes(3000000).right(10));
    }

    void readChunksKeepsTheListWhenAReadFails()
    {
        ChunkList list{"kept"};
        // The range ends at 2000000 + 1048577 - 1 = 3048576, beyond the file, so the read throws
        // and the caller's list must keep its old entry.
        QVERIFY_THROWS_EXCEPTION(SurgeryError,
                                 m_files.ReadChunks(source(), list, 2000000, 1048577));
        QCOMPARE(list, ChunkList{"kept"});
    }

    void badRangesAreRefused()
    {
        const QString file = source();
        // The position is valid here, so it is the size alone that is refused; the next two calls
        // test the position.
        expectError([&] { m_files.ReadChunk(file, 1, -1); }, SurgeryError::InvalidArgument,
                    QString("Cannot read \"%1\": a negative number of bytes (-1) was asked for.")
                        .arg(file));
        expectError([&] { m_files.ReadChunk(file, 0, 5); }, SurgeryError::InvalidArgument,
                    QString("Cannot read \"%1\" at position 0: positions start at 1.").arg(file));
        expectError([&] { m_files.WriteChunk(file, 0, "x"); }, SurgeryError::InvalidArgument,
                    QString("Cannot write \"%1\" at position 0: positions start at 1.").arg(file));
        // The refused write at position 0 must not have touched the file.
        QCOMPARE(readFile(file), patternBytes(3000000));
    }

    void writeChunkCreatesAMissingFile()
    {
        const QString file = path("new.mp3");
        m_files.WriteChunk(file, 1, "abc");
        QCOMPARE(readFile(file), QByteArray("abc"));
    }

    void writeChunkKeepsTheRestOfAnExistingFile()
    {
        const QString file = path("hundred.mp3");
        writeFile(file, patternBytes(100));
        m_files.WriteChunk(file, 1, "0123456789");
        // Bytes 1 to 10 are replaced and the file is not cut: mid(10) is everything from byte 11
        // on.
        QCOMPARE(readFile(file), "0123456789" + patternBytes(100).mid(10));
    }

    void writeChunkPastTheEndLengthensTheFile()
    {
        const QString file = path("short.mp3");
        writeFile(file, "ab");
        // Position 3 is the first one after the two bytes of "ab", so this write appends without a
        // gap.
        m_files.WriteChunk(file, 3, "cd");
        QCOMPARE(readFile(file), QByteArray("abcd"));
    }

    void emptyWriteCreatesAnEmptyFileAndLeavesAnExistingOne()
    {
        const QString missing = path("empty.mp3");
        m_files.WriteChunk(missing, 1, {});
        QVERIFY(fileExists(missing));
        QCOMPARE(readFile(missing), QByteArray());

        const QString existing = path("existing.mp3");
        writeFile(existing, "content");
        // An empty write must not truncate: opening the file for it has to leave the content
        // alone.
        m_files.WriteChunk(existing, 1, {});
        QCOMPARE(readFile(existing), QByteArray("content"));
    }

    void zerosBeyondTheEndReadBackAsZeros()
    {
        const QString file = path("zeros.mp3");
        writeFile(file, "head");
        // Starting at 11 leaves bytes 5 to 10 as a gap after "head". The next write fills those
        // six, so the file ends at 10 + ChunkSize.
        m_files.WriteChunk(file, 11, QByteArray(ChunkSize, '\0'));
        m_files.WriteChunk(file, 5, QByteArray(6, '\0'));
        QCOMPARE(readFile(file), "head" + QByteArray(6 + ChunkSize, '\0'));

        // Zeros inside the file replace what was there.
        m_files.WriteChunk(file, 1, QByteArray(2, '\0'));
        // The explicit length is needed because a plain literal would end at its first zero byte.
        QCOMPARE(readFile(file).left(4), QByteArray("\0\0ad", 4));
    }

    void fileLengthIsExactBeyondFourGiB()
    {
        const QString file = path("big.mp3");
        // Held in 32 bits, this length would wrap to 5000000123 - 4294967296 = 705032827.
        makeSparseFile(file, 5000000123LL);
        QCOMPARE(m_files.FileLength(file), 5000000123LL);
        writeAt(file, 4999999999LL, "xyz");
        // The read starts one byte before "xyz" and ends one after it. Both neighbours lie in
        // unwritten parts of the file and read as zero, which shows the position is exact.
        QCOMPARE(m_files.ReadChunk(file, 4999999998LL, 5), QByteArray("\0xyz\0", 5));
    }

    void missingFileAndFolder()
    {
        const QString file = path("absent.mp3");
        expectError([&] { m_files.ReadChunk(file, 1, 1); }, SurgeryError::FileNotFound,
                    QString("Cannot read \"%1\": the file does not exist.").arg(file));
        expectError([&] { m_files.FileLength(file); }, SurgeryError::FileNotFound,
                    QString("Cannot read \"%1\": the file does not exist.").arg(file));
        const QString inMissingFolder = path("gone/a.mp3");
        // A missing folder has its own error, apart from a missing file. For a write it is the
        // only one of the two that fails, since a missing file is created.
        expectError([&] { m_files.ReadChunk(inMissingFolder, 1, 1); }, SurgeryError::PathNotFound,
                    QString("Cannot read \"%1\": its folder does not exist.").arg(inMissingFolder));
        expectError(
            [&] { m_files.WriteChunk(inMissingFolder, 1, "x"); }, SurgeryError::PathNotFound,
            QString("Cannot write \"%1\": its folder does not exist.").arg(inMissingFolder));
    }

    // Only a regular file is read: nothing waits on a pipe, and a device's endless bytes are not
    // taken for a file's.
    void onlyARegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : NotAFile::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void onlyARegularFileIsRead()
    {
        QFETCH(QString, kind);
        const NotAFile source(kind, path("special.mp3"));
        const QString refusal =
            QString("Cannot read \"%1\": the path names a folder or a device, not a file.")
                .arg(source.path());
        expectError([&] { m_files.FileLength(source.path()); }, SurgeryError::TypeMismatch,
                    refusal);
        expectError([&] { m_files.ReadChunk(source.path(), 1, 1); }, SurgeryError::TypeMismatch,
                    refusal);
        // Even a read of 0 bytes is refused, so the kind of path has to be checked before an empty
        // read may return early.
        expectError([&] { m_files.ReadChunk(source.path(), 1, 0); }, SurgeryError::TypeMismatch,
                    refusal);
    }

    void aFolderIsNoTarget()
    {
        const QString folder = m_dir.path();
        // Writing to a folder gives FileAccess, whereas reading one gives TypeMismatch.
        expectError([&] { m_files.WriteChunk(folder, 1, "x"); }, SurgeryError::FileAccess,
                    QString("Cannot write \"%1\": it is a folder, not a file.").arg(folder));
    }

    void readOnlyFolderRefusesANewFile()
    {
        const QString folder = path("locked");
        QVERIFY(QDir().mkdir(folder));
        // QTemporaryDir makes its folder for the owner alone. Opening it to 0755 lets another user
        // pass through, so the refusal comes from the locked folder.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder), 0555) == 0);
        const QString file = folder + "/a.mp3";
        // Permission bits do not hold root back, so the refusal shows only while the write runs
        // with ordinary rights.
        UnprivilegedScope ordinaryUser;
        expectError([&] { m_files.WriteChunk(file, 1, "x"); }, SurgeryError::PermissionDenied,
                    QString("Cannot write \"%1\": permission denied.").arg(file));
    }

    void systemErrorsGetTheirOwnNumbers_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        // The enum travels as an int so that the table needs no metatype for it; the test casts it
        // back.
        const auto read = int(FileAction::Read);
        const auto write = int(FileAction::Write);
        QTest::newRow("disk full")
            << write << ENOSPC << 61 << "Cannot write \"%1\": the disk is full.";
        QTest::newRow("quota") << write << EDQUOT << 61
                               << "Cannot write \"%1\": the disk quota is used up.";
        QTest::newRow("denied read")
            << read << EACCES << 70 << "Cannot read \"%1\": permission denied.";
        QTest::newRow("not permitted")
            << write << EPERM << 70 << "Cannot write \"%1\": permission denied.";
        QTest::newRow("read-only disk")
            << write << EROFS << 70 << "Cannot write \"%1\": the disk is read-only.";
        QTest::newRow("busy") << write << EBUSY << 75
                              << "Cannot write \"%1\": it is in use by another program.";
        QTest::newRow("text busy")
            << read << ETXTBSY << 75 << "Cannot read \"%1\": it is in use by another program.";
        // ENOENT depends on the action: a read reports the file as gone (53), but a write would
        // create the file, so there it means the folder (76).
        QTest::newRow("vanished") << read << ENOENT << 53
                                  << "Cannot read \"%1\": the file does not exist.";
        QTest::newRow("folder vanished")
            << write << ENOENT << 76 << "Cannot write \"%1\": its folder does not exist.";
        QTest::newRow("not a folder")
            << read << ENOTDIR << 76 << "Cannot read \"%1\": a part of its path is not a folder.";
        QTest::newRow("device") << read << EIO << 57
                                << "Cannot read \"%1\": the device reported an input/output error.";
        // An error with no number of its own ends up as 75, the number that busy files get too.
        QTest::newRow("other") << write << EFBIG << 75 << "Cannot write \"%1\": file too large.";
    }
    void systemErrorsGetTheirOwnNumbers()
    {
        QFETCH(int, action);
        QFETCH(int, systemError);
        QFETCH(int, number);
        QFETCH(QString, description);
        const QString file = source();
        // Declared before the ChunkFiles that holds its address, so it is destroyed after it.
        ScriptedIoFaults faults;
        // The first read or write fails with the row's error, so nothing depends on the real disk.
        faults.failAt(FileAction(action), 1, systemError);
        const ChunkFiles files([] {}, &faults);
        expectError(
            [&] {
                if (FileAction(action) == FileAction::Read)
                    files.ReadChunk(file, 1, 10);
                else
                    files.WriteChunk(file, 1, "x");
            },
            number, description.arg(file));
        // For the write rows this shows that the failed write changed no byte.
        QCOMPARE(readFile(file), patternBytes(3000000));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestChunkFiles)
#include "test_chunk_files.moc"
