#include "CopyWatch.h"
#include "GeneratedFiles.h"
#include "SurgeryErrorOf.h"
#include "commands/CutMark.h"
#include "surgery/CopyGuard.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

class TestCut : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A mark from and to seconds, in samples at 44.1 kHz as the player sets it.
    static CutMark markOf(double from, double to, const QString& lengthReply)
    {
        constexpr int rate = 44100;
        return {std::llround(from * rate), std::llround(to * rate), rate, lengthReply};
    }

    QString sourceOf(qint64 length)
    {
        const QString file = path(QString("source%1.mp3").arg(length));
        if (!fileExists(file))
            writeFile(file, patternBytes(length));
        return file;
    }

private slots:
    void init() { resetWatch(); }

    void playSecondsFromTheLengthReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("rounded down") << "200999" << 200LL;
        QTest::newRow("half a second more") << "200500" << 200LL;
        QTest::newRow("under a second") << "999" << 0LL;
        QTest::newRow("blanks around") << " 4000 " << 4LL;
        QTest::newRow("beyond 32 bits") << "9000000000000" << 9000000000LL;
    }
    void playSecondsFromTheLengthReply()
    {
        QFETCH(QString, reply);
        QFETCH(qint64, seconds);
        QCOMPARE(playSecondsFromLength(reply, "a.mp3"), seconds);
    }

    void aReplyWithoutANumberIsATypeMismatch_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("nothing") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("number then letters") << "200ms";
    }
    void aReplyWithoutANumberIsATypeMismatch()
    {
        QFETCH(QString, reply);
        try {
            playSecondsFromLength(reply, "/music/a.mp3");
            QFAIL("no error");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.number(), int(SurgeryError::TypeMismatch));
            QCOMPARE(error.description(),
                     QString("The play length of \"/music/a.mp3\" is unknown: the player answered "
                             "\"%1\" instead of a number of milliseconds.")
                         .arg(reply));
        }
    }

    void cutRange_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("playSeconds");
        QTest::addColumn<qint64>("startByte");
        QTest::addColumn<qint64>("endByte");
        QTest::newRow("10 s to 20 s of 4,000,000 bytes")
            << 10.0 << 20.0 << 4000000LL << 200LL << 200000LL << 400000LL;
        QTest::newRow("from 0 s to 30 s") << 0.0 << 30.0 << 4000000LL << 200LL << 1LL << 600000LL;
        QTest::newRow("within one second")
            << 12.0 << 12.0 << 4000000LL << 200LL << 240000LL << 240000LL;
        QTest::newRow("within the first second") << 0.0 << 0.0 << 4000000LL << 200LL << 1LL << 0LL;
        QTest::newRow("20,000,000 bytes past 108 s")
            << 150.0 << 190.0 << 20000000LL << 200LL << 15000000LL << 19000000LL;
        QTest::newRow("over 4 GiB")
            << 4500.0 << 4501.0 << 5000000123LL << 5000LL << 4500000110LL << 4501000110LL;
    }
    void cutRange()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(qint64, length);
        QFETCH(qint64, playSeconds);
        QFETCH(qint64, startByte);
        QFETCH(qint64, endByte);
        const CutRange range = ::proportionalCutRange(from, to, length, playSeconds, "a.mp3");
        QCOMPARE(range.startByte, startByte);
        QCOMPARE(range.endByte, endByte);
    }

    void cutCopiesTheMarkedBytes_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("lengthReply");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("width");
        QTest::addColumn<qint64>("startByte");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<float>>("progress");
        QTest::addColumn<int>("writes");
        QTest::newRow("10.7 + 9.5 s of 4,000,000 bytes")
            << 4000000LL << "200500" << 10.7f << 9.5f << 200000LL << 200000LL << QList<float>{100}
            << 1;
        QTest::newRow("data keeps the seconds the mark starts and ends in: 10.7 + 9.4 s")
            << 4000000LL << "200500" << 10.7f << 9.4f << 200000LL << 200000LL << QList<float>{100}
            << 1;
        QTest::newRow("0 s to 30 s")
            << 4000000LL << "200500" << 0.0f << 30.0f << 1LL << 599999LL << QList<float>{100} << 1;
        QTest::newRow("3,500,000 bytes: three chunks and a rest")
            << 20000000LL << "200000" << 10.0f << 35.0f << 1000000LL << 3500000LL
            << QList<float>{33, 66, 99} << 4;
        QTest::newRow("20,000,000 bytes past 108 s")
            << 20000000LL << "200000" << 150.0f << 40.0f << 15000000LL << 4000000LL
            << QList<float>{33, 66, 99} << 4;
        QTest::newRow("exactly one chunk") << 20000000LL << "200000" << 0.0f << 11.0f << 1LL
                                           << 1099999LL << QList<float>{100} << 2;
        QTest::newRow("20,000,000 bytes to the last second")
            << 20000000LL << "200999" << 0.0f << 200.0f << 1LL << 19999999LL
            << QList<float>{5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                            55, 60, 65, 70, 75, 80, 85, 90, 95}
            << 20;
    }
    void cutCopiesTheMarkedBytes()
    {
        QFETCH(qint64, length);
        QFETCH(QString, lengthReply);
        QFETCH(float, left);
        QFETCH(float, width);
        QFETCH(qint64, startByte);
        QFETCH(qint64, size);
        QFETCH(QList<float>, progress);
        QFETCH(int, writes);
        const QString source = sourceOf(length);
        const QString target = path("cut.mp3");

        cutMarked(source, target, markOf(left, left + width, lengthReply), m_bar, m_files);

        QCOMPARE(readFile(target), patternBytes(length).mid(startByte - 1, size));
        QCOMPARE(m_bar.values, progress);
        // A turn after each full chunk; none after a single short chunk or the rest.
        QCOMPARE(m_turns, int(size / ChunkSize));
        QCOMPARE(m_faults.count(FileAction::Write), writes);
        QCOMPARE(m_faults.count(FileAction::Read), writes);
        QCOMPARE(readFile(source), patternBytes(length));
        QVERIFY(!CopyGuard::copyRunning());
    }

    void anExistingLongerTargetEndsWithTheCut()
    {
        const QString target = path("old.mp3");
        writeFile(target, QByteArray(3000000, 'x'));
        cutMarked(sourceOf(4000000), target, markOf(10, 20, "200500"), m_bar, m_files);
        QCOMPARE(readFile(target), patternBytes(4000000).mid(199999, 200000));
    }

    void aCutOntoItsOwnSourceReadsTheWholeRangeFirst()
    {
        QVERIFY(QDir().mkdir(path("self")));
        const QString source = path("self/self.mp3");
        writeFile(source, patternBytes(20000000));
        cutMarked(source, source, markOf(10, 45, "200000"), m_bar, m_files);
        QCOMPARE(readFile(source), patternBytes(20000000).mid(999999, 3500000));
        QCOMPARE(folderEntries(path("self")), QStringList{"self.mp3"});
    }

    void aFailingCutOntoItsOwnSourceLeavesItAsItWas()
    {
        QVERIFY(QDir().mkdir(path("selffail")));
        const QString source = path("selffail/self.mp3");
        writeFile(source, patternBytes(20000000));
        m_faults.failAt(FileAction::Write, 3, ENOSPC);
        const SurgeryError error =
            errorOf([&] { cutMarked(source, source, markOf(10, 45, "200000"), m_bar, m_files); });
        QCOMPARE(error.number(), 61);
        QCOMPARE(readFile(source), patternBytes(20000000));
        QCOMPARE(folderEntries(path("selffail")), QStringList{"self.mp3"});
    }

    void aCutOntoALinkToItsSourceReplacesTheSourceAndKeepsTheLink()
    {
        const QString source = path("linked.mp3");
        const QString link = path("link.mp3");
        writeFile(source, patternBytes(4000000));
        QVERIFY(QFile::link(source, link));
        cutMarked(source, link, markOf(10, 20, "200500"), m_bar, m_files);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(source), patternBytes(4000000).mid(199999, 200000));
    }

    void failuresBeforeAnyWriteTouchNoFile_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("width");
        QTest::addColumn<QString>("lengthReply");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        // A mark that holds no whole second holds nothing to save.
        QTest::newRow("mark within the first second")
            << 0.0f << 0.9f << "200500" << 5
            << "Cannot cut \"%1\": the mark is shorter than one second.";
        QTest::newRow("mark within one second")
            << 12.2f << 0.5f << "200500" << 5
            << "Cannot cut \"%1\": the mark is shorter than one second.";
        // A file far shorter in bytes than in seconds: the mark's bytes come before the first.
        QTest::newRow("mark ends before the first byte")
            << 0.0f << 1.0f << "4000001000" << 5
            << "Cannot cut \"%1\": the mark ends before the first byte of the file.";
        QTest::newRow("mark holds no byte")
            << 1.0f << 1.0f << "4000001000" << 5 << "Cannot cut \"%1\": the mark holds no audio.";
        QTest::newRow("no number from the player")
            << 1.0f << 2.0f << "" << 13
            << "The play length of \"%1\" is unknown: the player answered \"\" instead of a number "
               "of milliseconds.";
        QTest::newRow("shorter than a second")
            << 0.0f << 0.0f << "999" << 11
            << "\"%1\" plays for less than one second, so no time in it can be turned into a byte "
               "position.";
        QTest::newRow("genuine overflow") << 1e13f << 1.0f << "1000" << 6
                                          << "The byte position at 1e+13 seconds of \"%1\" is too "
                                             "large to compute.";
    }
    void failuresBeforeAnyWriteTouchNoFile()
    {
        QFETCH(float, left);
        QFETCH(float, width);
        QFETCH(QString, lengthReply);
        QFETCH(int, number);
        QFETCH(QString, description);
        const QString source = sourceOf(4000000);
        const QString target = path("target.mp3");
        writeFile(target, "keep me");

        const SurgeryError error = errorOf([&] {
            cutMarked(source, target, markOf(left, left + width, lengthReply), m_bar, m_files);
        });

        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), description.arg(source));
        QCOMPARE(readFile(target), QByteArray("keep me"));
        QCOMPARE(m_faults.count(FileAction::Write), 0);
        QVERIFY(!CopyGuard::copyRunning());
    }

    void anEmptySourceIsRefused()
    {
        const QString source = path("empty.mp3");
        writeFile(source, {});
        const QString target = path("fromempty.mp3");
        const SurgeryError error =
            errorOf([&] { cutMarked(source, target, markOf(1, 3, "200500"), m_bar, m_files); });
        QCOMPARE(error.number(), 5);
        QCOMPARE(error.description(), QString("Cannot cut \"%1\": the file is empty.").arg(source));
        QVERIFY(!fileExists(target));
        QCOMPARE(m_faults.count(FileAction::Write), 0);
    }

    void missingFilesAndFolders()
    {
        const QString absent = path("absent.mp3");
        SurgeryError error = errorOf(
            [&] { cutMarked(absent, path("t.mp3"), markOf(1, 3, "200500"), m_bar, m_files); });
        QCOMPARE(error.number(), 53);
        QCOMPARE(error.description(),
                 QString("Cannot read \"%1\": the file does not exist.").arg(absent));

        const QString target = path("gone/t.mp3");
        error = errorOf(
            [&] { cutMarked(sourceOf(4000000), target, markOf(1, 3, "200500"), m_bar, m_files); });
        QCOMPARE(error.number(), 76);
        QCOMPARE(error.description(),
                 QString("Cannot write \"%1\": its folder does not exist.").arg(target));
    }

    void aReadOnlyFolderRefusesTheTarget()
    {
        const QString source = sourceOf(4000000);
        const QString folder = path("locked");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder), 0555) == 0);
        const QString target = folder + "/t.mp3";
        UnprivilegedScope ordinaryUser;
        const SurgeryError error =
            errorOf([&] { cutMarked(source, target, markOf(1, 3, "200500"), m_bar, m_files); });
        QCOMPARE(error.number(), 70);
        QCOMPARE(error.description(),
                 QString("Cannot write \"%1\": permission denied.").arg(target));
    }

    void aFailingTransferEndsTheCutWithOneError_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("namesTarget");
        const int read = int(FileAction::Read);
        const int write = int(FileAction::Write);
        QTest::newRow("first read, in use") << read << 1 << EBUSY << 75 << false;
        QTest::newRow("second read, device error") << read << 2 << EIO << 57 << false;
        QTest::newRow("rest read, denied") << read << 4 << EACCES << 70 << false;
        QTest::newRow("first write, denied") << write << 1 << EACCES << 70 << true;
        QTest::newRow("third write, disk full") << write << 3 << ENOSPC << 61 << true;
        QTest::newRow("rest write, folder gone") << write << 4 << ENOENT << 76 << true;
    }
    void aFailingTransferEndsTheCutWithOneError()
    {
        QFETCH(int, action);
        QFETCH(int, nth);
        QFETCH(int, systemError);
        QFETCH(int, number);
        QFETCH(bool, namesTarget);
        const QString source = sourceOf(20000000);
        const QString target = path("failed.mp3");
        m_faults.failAt(FileAction(action), nth, systemError);

        const SurgeryError error =
            errorOf([&] { cutMarked(source, target, markOf(10, 45, "200000"), m_bar, m_files); });

        QCOMPARE(error.number(), number);
        QVERIFY2(error.description().contains('"' + (namesTarget ? target : source) + '"'),
                 qPrintable(error.description()));
        QCOMPARE(m_faults.count(FileAction(action)), nth);
        QCOMPARE(m_bar.values.size(), nth - 1);
        QVERIFY(!CopyGuard::copyRunning());
        // Nothing half-written is left, under the target's name or hidden.
        QVERIFY(!fileExists(target));
        QCOMPARE(folderEntries(m_dir.path()).filter(".Varnosk-"), QStringList());
    }

    void aSparseSourceOverFourGiBCutsAtTheRightOffsets()
    {
        const qint64 length = 5000000123LL;
        const QTemporaryDir sparse(sparseFilesFolder() + "/test_cut-XXXXXX");
        const QString source = sparse.filePath("huge.mp3");
        makeSparseFile(source, length);
        // The mark 4500 s to 4502 s of 5000 s covers bytes 4,500,000,110 to 4,502,000,109.
        const qint64 start = 4500000110LL;
        const qint64 end = 4502000110LL;
        const QList<qint64> marks{start - 1,         start,   start + ChunkSize - 1,
                                  start + ChunkSize, end - 1, end};
        for (const qint64 position : marks)
            writeAt(source, position, QByteArray::number(position % 251 + 1).left(1));

        cutMarked(source, path("cut.mp3"), markOf(4500.5, 4502.4, "5000999"), m_bar, m_files);

        const QString target = path("cut.mp3");
        QCOMPARE(QFileInfo(target).size(), end - start);
        for (const qint64 position : marks) {
            if (position >= start && position < end)
                QCOMPARE(readAt(target, position - start + 1, 1), readAt(source, position, 1));
        }
        QCOMPARE(readAt(target, 2, ChunkSize - 2), QByteArray(ChunkSize - 2, '\0'));
    }

    void noSecondCopyStartsWhileOneRuns()
    {
        const QString source = sourceOf(20000000);
        QList<int> refused;
        const ChunkFiles files([&] {
            QVERIFY(CopyGuard::copyRunning());
            try {
                RecordingProgress otherBar;
                Divide(source, m_dir.path(), 2, otherBar);
            } catch (const SurgeryError& error) {
                refused.append(error.number());
                QCOMPARE(error.description(), "Another cut, divide or join is still running. Try "
                                              "again when it has finished.");
            }
        });
        cutMarked(source, path("cut.mp3"), markOf(10, 45, "200000"), m_bar, files);
        QCOMPARE(refused, (QList<int>{75, 75, 75}));
        QVERIFY(!fileExists(path("Varnosk1.mp3")));
        QVERIFY(!CopyGuard::copyRunning());
    }
};

QTEST_GUILESS_MAIN(TestCut)
#include "test_cut.moc"
