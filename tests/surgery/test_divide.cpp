/*
 * Runs Divide() with a source, a folder and a number of parts on files whose bytes can be made
 * again, and compares the parts byte for byte with slices of the source. The sink, chunk files and
 * fault recorder inherited from CopyWatch show the progress, the chunk turns and the file actions
 * of a run; init() resets them before each test and each data row. Failing runs are held to an
 * exact error and to a folder left as it was, with the copy guard released.
 */
#include "CopyWatch.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "SurgeryErrorOf.h"
#include "surgery/CopyGuard.h"
#include "surgery/CutOrDivide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

// CopyWatch is a private base that supplies m_bar, m_files, m_faults and m_turns. They are shared
// by the tests, so a count is right only after init() has reset it.
class TestDivide : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A fresh empty folder for each case.
    QString freshFolder() { return ::freshFolder(m_dir.path()); }

    QString sourceOf(qint64 length)
    {
        // The file is made once for each length and then shared by later tests, so a test must not
        // change it. Tests that need the source inside the divided folder write their own.
        const QString file = m_dir.filePath(QString("source%1.mp3").arg(length));
        if (!fileExists(file))
            writeFile(file, patternBytes(length));
        return file;
    }

    static QStringList folderEntries(const QString& folder)
    {
        // Hidden files are listed too, so that a temporary file left behind would show.
        // Directories are not.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::LocaleAware);
    }

private slots:
    void init() { resetWatch(); }

    void divideWritesNumberedParts_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("count");
        // Each part as its first source position and its size.
        QTest::addColumn<QList<qint64>>("parts");
        QTest::addColumn<QList<float>>("progress");
        // The number of chunk turns. The rows fit chunks of 1,048,576 bytes, with a shorter last
        // one in a part that is not a multiple of that.
        QTest::addColumn<int>("turns");
        // Equal parts of length div count bytes, the last one running to the end.
        QTest::newRow("1,000,003 bytes in 2, the last byte in the last part")
            << 1000003LL << 2 << QList<qint64>{1, 500001, 500002, 500002} << QList<float>{50, 100}
            << 2;
        // 10,485,860 div 3 is 3,495,286, and the last part takes the 2 bytes left over. Each part
        // needs three full chunks and a tail, 12 chunks in all, so progress goes up by 100 div 12
        // = 8 and ends at 96.
        QTest::newRow("10,485,860 bytes in 3, four chunks each")
            << 10485860LL << 3 << QList<qint64>{1, 3495286, 3495287, 3495286, 6990573, 3495288}
            << QList<float>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96} << 12;
        QTest::newRow("7 bytes in 7")
            << 7LL << 7 << QList<qint64>{1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1}
            << QList<float>{14, 28, 42, 56, 70, 84, 98} << 7;
        // Each part is exactly two chunks. An extra, empty chunk at the end of a part would give 6
        // turns instead of 4.
        QTest::newRow("whole chunks, no tail")
            << 4194304LL << 2 << QList<qint64>{1, 2097152, 2097153, 2097152}
            << QList<float>{25, 50, 75, 100} << 4;
        QTest::newRow("one small part")
            << 1000LL << 1 << QList<qint64>{1, 1000} << QList<float>{100} << 1;
        // Two and a half chunks make 3 turns, with steps of 100 div 3 = 33.
        QTest::newRow("one large part keeps every byte")
            << 2621440LL << 1 << QList<qint64>{1, 2621440} << QList<float>{33, 66, 99} << 3;
    }
    void divideWritesNumberedParts()
    {
        QFETCH(qint64, length);
        QFETCH(int, count);
        QFETCH(QList<qint64>, parts);
        QFETCH(QList<float>, progress);
        QFETCH(int, turns);
        const QString folder = freshFolder();
        const QByteArray source = patternBytes(length);

        Divide(sourceOf(length), folder, count, m_bar, m_files);

        QStringList expectedNames;
        // The list holds two numbers for each part, a position counted from 1 and a size. Part 2
        // of the first row reads 500002 and 500002, which is source.mid(500001, 500002).
        for (int part = 1; part <= count; ++part) {
            const QString name = QString("Varnosk%1.mp3").arg(part);
            expectedNames << name;
            QCOMPARE(readFile(folder + '/' + name),
                     source.mid(parts[2 * (part - 1)] - 1, parts[2 * (part - 1) + 1]));
        }
        // Expects the names in order of their numbers, which holds up to 9 parts; "Varnosk10.mp3"
        // would sort before "Varnosk2.mp3".
        QCOMPARE(folderEntries(folder), expectedNames);
        QCOMPARE(m_bar.values, progress);
        QCOMPARE(m_turns, turns);
        QVERIFY(!CopyGuard::copyRunning());
    }

    void aFolderEndingInASlashGetsNoSecondOne()
    {
        const QString folder = freshFolder() + '/';
        // Each part of about 500,000 bytes fits in one chunk, so one write is recorded for each
        // file and the two paths can be compared whole.
        Divide(sourceOf(1000003), folder, 2, m_bar, m_files);
        QCOMPARE(m_faults.paths(FileAction::Write),
                 (QStringList{folder + "Varnosk1.mp3", folder + "Varnosk2.mp3"}));
    }

    void fortyThousandPartsOverflowBeforeAnyFileIsWritten()
    {
        const QString folder = freshFolder();
        const QString source = sourceOf(1000003);
        // The source has far more than 40,000 bytes, so it is the limit on the count that refuses
        // the divide, not the check for empty parts.
        const SurgeryError error = errorOf([&] { Divide(source, folder, 40000, m_bar, m_files); });
        QCOMPARE(error.number(), 6);
        QCOMPARE(error.description(),
                 QString("Cannot divide \"%1\" into 40000 parts: at most 32767 parts are possible.")
                     .arg(source));
        QCOMPARE(folderEntries(folder), QStringList());
        QCOMPARE(m_faults.count(FileAction::Write), 0);
        QVERIFY(!CopyGuard::copyRunning());
    }

    // Nothing is written for a divide that would give an empty part.
    void partsThatWouldBeEmptyAreRefused_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("description");
        QTest::newRow("an empty source") << 0LL << 2 << "Cannot divide \"%1\": the file is empty.";
        // 5 div 7 is 0, so the parts before the last would have no bytes.
        QTest::newRow("more parts than bytes")
            << 5LL << 7 << "Cannot divide \"%1\" into 7 parts: it holds only 5 bytes.";
    }
    void partsThatWouldBeEmptyAreRefused()
    {
        QFETCH(qint64, length);
        QFETCH(int, count);
        QFETCH(QString, description);
        const QString folder = freshFolder();
        const QString source = sourceOf(length);
        const SurgeryError error = errorOf([&] { Divide(source, folder, count, m_bar, m_files); });
        QCOMPARE(error.number(), 5);
        QCOMPARE(error.description(), description.arg(source));
        QCOMPARE(folderEntries(folder), QStringList());
        QCOMPARE(m_faults.count(FileAction::Write), 0);
        QCOMPARE(m_bar.values, QList<float>());
    }

    void theMostPartsAreAllowed()
    {
        const QString folder = freshFolder();
        // The limit itself must pass: 32,767 bytes give as many parts of one byte.
        Divide(sourceOf(32767), folder, 32767, m_bar, m_files);
        QCOMPARE(folderEntries(folder).size(), 32767);
        QVERIFY(fileExists(folder + "/Varnosk32767.mp3"));
    }

    void existingLongerPartsEndWithTheirNewBytes()
    {
        const QString folder = freshFolder();
        // The new parts have 3,495,286 bytes, so the first old file is shorter and the second
        // longer. Neither may leave old bytes in the result, not even after the new end.
        writeFile(folder + "/Varnosk1.mp3", QByteArray(2000000, 'x'));
        writeFile(folder + "/Varnosk2.mp3", QByteArray(5000000, 'y'));
        Divide(sourceOf(10485860), folder, 3, m_bar, m_files);
        QCOMPARE(readFile(folder + "/Varnosk1.mp3"), patternBytes(10485860).left(3495286));
        QCOMPARE(readFile(folder + "/Varnosk2.mp3"), patternBytes(10485860).mid(3495286, 3495286));
    }

    void aPartNamedLikeTheSourceDoesNotDestroyIt_data()
    {
        QTest::addColumn<qint64>("length");
        // With two parts, the first length needs one chunk for each part and the second several;
        // the source must survive in both.
        QTest::newRow("small parts") << 1000003LL;
        QTest::newRow("large parts") << 10485860LL;
    }
    void aPartNamedLikeTheSourceDoesNotDestroyIt()
    {
        QFETCH(qint64, length);
        const QString folder = freshFolder();
        const QString source = folder + "/Varnosk1.mp3";
        // Written here and not through sourceOf(), because the source must bear the name of part 1
        // in the target folder.
        writeFile(source, patternBytes(length));
        const SurgeryError error = errorOf([&] { Divide(source, folder, 2, m_bar, m_files); });
        // Refused before anything is written.
        QCOMPARE(error.description(),
                 QString("Cannot divide \"%1\": part 1 would be written over it, as "
                         "\"Varnosk1.mp3\". Choose another folder or name.")
                     .arg(source));
        QCOMPARE(readFile(source), patternBytes(length));
        QCOMPARE(folderEntries(folder), QStringList{"Varnosk1.mp3"});
    }

    void aDeletedFolderFailsWithItsOwnNumber()
    {
        const QString folder = freshFolder();
        // The source lies outside this folder and can still be read, so the failure concerns the
        // target alone.
        QVERIFY(QDir(folder).removeRecursively());
        const SurgeryError error =
            errorOf([&] { Divide(sourceOf(1000003), folder, 2, m_bar, m_files); });
        QCOMPARE(error.number(), 76);
        QCOMPARE(
            error.description(),
            QString("Cannot write \"%1/Varnosk1.mp3\": its folder does not exist.").arg(folder));
        QCOMPARE(m_bar.values, QList<float>());
    }

    void aReadOnlyFolderIsRefused()
    {
        // Made before the scope below, while the test can still write to m_dir.
        const QString source = sourceOf(1000003);
        const QString folder = freshFolder();
        // QTemporaryDir lets only its owner in. The mode is widened so that an ordinary user can
        // reach the folder inside, and the refusal comes from that folder's own mode, 0555.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder), 0555) == 0);
        // Root may write whatever the mode says, so the divide has to run as an ordinary user to
        // be refused.
        UnprivilegedScope ordinaryUser;
        const SurgeryError error = errorOf([&] { Divide(source, folder, 2, m_bar, m_files); });
        QCOMPARE(error.number(), 70);
        QCOMPARE(error.description(),
                 QString("Cannot write \"%1/Varnosk1.mp3\": permission denied.").arg(folder));
    }

    // A failure at any step leaves the folder exactly as it was, old parts of the same names
    // included, and frees what the divide wrote.
    void aFailurePartWayLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("named");
        const int read = int(FileAction::Read);
        const int write = int(FileAction::Write);
        // Each of the three parts takes 4 reads and 4 writes. Write 5 is therefore the first of
        // part 2, write 10 the second of part 3, and read 4 the last of part 1. The error number
        // follows the system error, not the action: EBUSY gives 75 for a read and for a replace.
        QTest::newRow("disk full in part 2") << write << 5 << ENOSPC << 61 << "Varnosk2.mp3";
        QTest::newRow("a write in part 3 denied") << write << 10 << EACCES << 70 << "Varnosk3.mp3";
        QTest::newRow("source in use") << read << 4 << EBUSY << 75 << "source10485860.mp3";
        QTest::newRow("a read in part 3 fails") << read << 10 << EIO << 57 << "source10485860.mp3";
        QTest::newRow("flush of part 3 fails")
            << int(FileAction::Sync) << 3 << EIO << 57 << "Varnosk3.mp3";
        // By the second replace, part 1 is already in place, so the old part 1 has to be brought
        // back.
        QTest::newRow("part 2 cannot be put in place")
            << int(FileAction::Replace) << 2 << EBUSY << 75 << "Varnosk2.mp3";
    }
    void aFailurePartWayLeavesTheFolderAsItWas()
    {
        QFETCH(int, action);
        QFETCH(int, nth);
        QFETCH(int, systemError);
        QFETCH(int, number);
        QFETCH(QString, named);
        const QString folder = freshFolder();
        const QString source = sourceOf(10485860);
        // Parts 1 and 3 have old files and part 2 has none. Undoing must therefore both restore
        // old contents and remove a file that was not there before.
        writeFile(folder + "/Varnosk1.mp3", "old part 1");
        writeFile(folder + "/Varnosk3.mp3", "old part 3");
        const FolderSnapshot before(folder);
        m_faults.failAt(FileAction(action), nth, systemError);

        const SurgeryError error = errorOf([&] { Divide(source, folder, 3, m_bar, m_files); });

        QCOMPARE(error.number(), number);
        // The closing quote ties the name to the end of the quoted path.
        QVERIFY2(error.description().contains(named + '"'), qPrintable(error.description()));
        QCOMPARE(before.changesTo(FolderSnapshot(folder)), QStringList());
        // The count stops at the action that failed: no other of its kind was tried afterwards.
        QCOMPARE(m_faults.count(FileAction(action)), nth);
        QVERIFY(!CopyGuard::copyRunning());
    }

    void aSparseSourceOverFourGiBIsDividedAtTheRightOffsets()
    {
        const qint64 length = 4297967419LL; // 4 GiB and 3,000,123 bytes
        const qint64 partSize = length / 4; // 1,074,491,854; the last part 3 bytes more
        const qint64 lastSize = length - 3 * partSize;
        const QTemporaryDir sparse(sparseFilesFolder() + "/test_divide-XXXXXX");
        const QString folder = sparse.path();
        const QString source = sparse.filePath("huge.mp3");
        makeSparseFile(source, length);
        // The last byte of each part and the first byte of the next, counted from 1. The bytes
        // around them read as zero, so a letter in its place proves the offset. Part 3 starts at
        // 2,148,983,709, past 2 GiB, and the last mark lies past 4 GiB, where a 32-bit offset
        // would wrap.
        const QList<qint64> marks{1,
                                  partSize,
                                  partSize + 1,
                                  2 * partSize,
                                  2 * partSize + 1,
                                  3 * partSize,
                                  3 * partSize + 1,
                                  length};
        for (qsizetype k = 0; k < marks.size(); ++k)
            writeAt(source, marks[k], QByteArray(1, char('A' + k)));

        Divide(source, folder, 4, m_bar, m_files);

        for (int part = 1; part <= 3; ++part)
            QCOMPARE(QFileInfo(QString("%1/Varnosk%2.mp3").arg(folder).arg(part)).size(), partSize);
        const QString last = folder + "/Varnosk4.mp3";
        QCOMPARE(QFileInfo(last).size(), lastSize);
        QCOMPARE(readAt(folder + "/Varnosk1.mp3", 1, 1), "A");
        QCOMPARE(readAt(folder + "/Varnosk1.mp3", partSize, 1), "B");
        QCOMPARE(readAt(folder + "/Varnosk2.mp3", 1, 1), "C");
        QCOMPARE(readAt(folder + "/Varnosk2.mp3", partSize, 1), "D");
        QCOMPARE(readAt(folder + "/Varnosk3.mp3", 1, 1), "E");
        QCOMPARE(readAt(folder + "/Varnosk3.mp3", partSize, 1), "F");
        QCOMPARE(readAt(last, 1, 1), "G");
        QCOMPARE(readAt(last, lastSize, 1), "H");
        // 1,025 chunks in each part.
        QCOMPARE(m_turns, 4100);
    }
};

QTEST_GUILESS_MAIN(TestDivide)
#include "test_divide.moc"
