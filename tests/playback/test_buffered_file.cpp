/*
 * Runs one list of reads and seeks against BufferedFile and against a plain descriptor on the same
 * file, and compares every result. initTestCase fills the shared temporary file once, and
 * behavesLikePosix opens both sides afresh for each row, so both begin at offset 0. Within a row
 * the two go through the steps together, because a step starts from the offset the one before it
 * left.
 */
#include "playback/BufferedFile.h"

#include <QTemporaryFile>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Step
{
    enum Kind
    {
        Read,
        Seek,
    } kind;
    off_t amount; // bytes to read, or the seek offset
    int whence = SEEK_SET;
};

} // namespace

// Lets QTest carry a list of steps as a column of the data table.
Q_DECLARE_METATYPE(QList<Step>)

// The buffered file must answer every read and seek exactly as the plain system calls do on
// the same file, also across its 64 KiB buffer and past the end.
class TestBufferedFile : public QObject
{
    Q_OBJECT

    QTemporaryFile m_file;
    // A little more than three times 65536 (196608), so a row can leave the buffer forwards or
    // backwards and still be inside the file.
    static constexpr qsizetype fileSize = 200000;

private slots:
    void initTestCase()
    {
        QVERIFY(m_file.open());
        QByteArray bytes(fileSize, '\0');
        // Without the i / 251 term the bytes would repeat every 256 places, and a read from an
        // offset wrong by 65536 would look right. Over that distance the term grows by 261 or 262,
        // so the bytes differ.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 251) & 0xff);
        QCOMPARE(m_file.write(bytes), fileSize);
        // The tests open the file by name, so bytes still held in Qt's write buffer would be
        // missing for them.
        QVERIFY(m_file.flush());
    }

    void behavesLikePosix_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("small reads")
            << QList<Step>{{Step::Read, 4}, {Step::Read, 413}, {Step::Read, 4}};
        // The second read covers offsets 65530 to 65549 and so crosses 65536; the third asks for
        // more than 64 KiB at once.
        QTest::newRow("read across the buffer")
            << QList<Step>{{Step::Read, 65530}, {Step::Read, 20}, {Step::Read, 70000}};
        // The first read gets the last 10 bytes, the second gets 0.
        QTest::newRow("read past the end")
            << QList<Step>{{Step::Seek, fileSize - 10}, {Step::Read, 50}, {Step::Read, 50}};
        QTest::newRow("length by seeking to the end and back")
            << QList<Step>{{Step::Read, 100},
                           {Step::Seek, 0, SEEK_CUR},
                           {Step::Seek, 0, SEEK_END},
                           {Step::Seek, 100},
                           {Step::Read, 8}};
        QTest::newRow("back inside the buffer")
            << QList<Step>{{Step::Read, 3000}, {Step::Seek, -2000, SEEK_CUR}, {Step::Read, 10}};
        QTest::newRow("forward beyond the buffer")
            << QList<Step>{{Step::Read, 10}, {Step::Seek, 150000, SEEK_CUR}, {Step::Read, 10}};
        QTest::newRow("back before the buffer") << QList<Step>{
            {Step::Seek, 120000}, {Step::Read, 10}, {Step::Seek, 5}, {Step::Read, 70000}};
        QTest::newRow("from the end")
            << QList<Step>{{Step::Seek, -300, SEEK_END}, {Step::Read, 1000}};
        // 10 - 11 gives -1, which lseek refuses without moving, so the last read must go on from
        // offset 10.
        QTest::newRow("before the start")
            << QList<Step>{{Step::Read, 10}, {Step::Seek, -11, SEEK_CUR}, {Step::Read, 4}};
        // Seeking past the end is allowed: the read gives 0 bytes and the offset stays at 200500.
        QTest::newRow("beyond the end") << QList<Step>{
            {Step::Seek, fileSize + 500}, {Step::Read, 10}, {Step::Seek, 0, SEEK_CUR}};
    }
    void behavesLikePosix()
    {
        QFETCH(QList<Step>, steps);
        const QByteArray name = QFile::encodeName(m_file.fileName());
        BufferedFile buffered(::open(name.constData(), O_RDONLY));
        // A second open and not a dup, since duplicated descriptors share one offset and each side
        // would move the other.
        const int plain = ::open(name.constData(), O_RDONLY);
        QVERIFY(plain >= 0);
        // A failed QCOMPARE returns from the function at once, so the descriptor is closed by a
        // guard.
        auto closePlain = qScopeGuard([plain] { ::close(plain); });

        for (const Step& step : steps) {
            if (step.kind == Step::Seek) {
                QCOMPARE(buffered.seek(step.amount, step.whence),
                         ::lseek(plain, step.amount, step.whence));
                continue;
            }
            QByteArray got(step.amount, '\0');
            QByteArray expected(step.amount, '\0');
            const ssize_t gotCount = buffered.read(got.data(), size_t(step.amount));
            ssize_t expectedCount = 0;
            while (expectedCount < step.amount) { // a plain read may stop short
                const ssize_t n = ::read(plain, expected.data() + expectedCount,
                                         size_t(step.amount - expectedCount));
                // 0 is the end of the file and a negative value an error; either way the bytes
                // read so far are what counts.
                if (n <= 0)
                    break;
                expectedCount += n;
            }
            QCOMPARE(gotCount, expectedCount);
            QCOMPARE(got.left(gotCount), expected.left(expectedCount));
        }
    }
};

QTEST_GUILESS_MAIN(TestBufferedFile)
#include "test_buffered_file.moc"
