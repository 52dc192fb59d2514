/*
 * Runs TerminalProgress against a real descriptor and compares the exact bytes it writes. The bar
 * gets the writer end of a Channel, and written() drains the reader end, so each check sees only
 * what came since the previous one. One test spells out the bytes of a line; the tests of drawing
 * and erasing then build their expectations from TerminalProgress::line through bar(). The last
 * test also uses a pseudo-terminal, to check when a bar is wanted.
 */
#include "cli/TerminalProgress.h"

#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Both ends of a pipe, or of a terminal; what is written to one end is read at the other.
struct Channel
{
    int reader = -1;
    int writer = -1;

    // Owns both descriptors, so a copy of the struct would close them twice; pass it by reference.
    // An end still at -1 makes close fail with EBADF and nothing else.
    ~Channel()
    {
        ::close(reader);
        ::close(writer);
    }

    QByteArray written() const
    {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        // The writer is still open, so an empty pipe gives no end of file: O_NONBLOCK from
        // openPipe makes read return -1 and ends the loop. On a blocking descriptor this would
        // hang.
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }
};

bool openPipe(Channel& channel)
{
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    channel.reader = ends[0];
    channel.writer = ends[1];
    return true;
}

QByteArray bar(int percent)
{
    return TerminalProgress::line(percent);
}

} // namespace

// The progress bar on a terminal: one line redrawn in place, shown only where a person watches.
class TestTerminalProgress : public QObject
{
    Q_OBJECT

private slots:
    void theLineForAPercentage_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("0") << 0 << QByteArray("\r[" + QByteArray(40, '.') + "]   0%");
        // 33 % of 40 cells is 13.2, cut to 13. The number is padded to three places, so every line
        // has the same length and covers the one before.
        QTest::newRow("33") << 33
                            << QByteArray("\r[" + QByteArray(13, '#') + QByteArray(27, '.') +
                                          "]  33%");
        QTest::newRow("100") << 100 << QByteArray("\r[" + QByteArray(40, '#') + "] 100%");
    }
    void theLineForAPercentage()
    {
        QFETCH(int, percent);
        QTEST(TerminalProgress::line(percent), "line");
    }

    void drawsTheShareOfTheBytesWritten()
    {
        Channel channel;
        QVERIFY(openPipe(channel));
        // Declared after channel and so destroyed before it: the erase on destruction still finds
        // the descriptor open.
        TerminalProgress progress(channel.writer, true);
        progress.bytesWritten(0, 3000);
        progress.bytesWritten(1000, 3000);
        progress.bytesWritten(1001, 3000); // still 33 %
        // 99.97 % is rounded down, so 100 appears only when all bytes are written.
        progress.bytesWritten(2999, 3000);
        progress.bytesWritten(3000, 3000);
        progress.bytesWritten(0, 0); // nothing to write is all written
        QCOMPARE(channel.written(), bar(0) + bar(33) + bar(99) + bar(100));
    }

    // The window's whole steps stand still on a copy of more than 100 chunks: they are kept, and
    // the bytes are drawn.
    void theWindowsStepsAreKeptNotDrawn()
    {
        Channel channel;
        QVERIFY(openPipe(channel));
        TerminalProgress progress(channel.writer, true);
        progress.setValue(10);
        progress.advance(0.5f);
        QCOMPARE(progress.value(), 10.5f);
        QCOMPARE(channel.written(), QByteArray());
    }

    void eraseClearsTheLineOnce()
    {
        // The leading return is no column, hence size() - 1: 47 spaces for a line of 48 bytes. The
        // last return leaves the cursor at the start.
        const QByteArray blank = "\r" + QByteArray(bar(0).size() - 1, ' ') + "\r";
        Channel channel;
        QVERIFY(openPipe(channel));
        {
            TerminalProgress progress(channel.writer, true);
            progress.bytesWritten(50, 100);
            progress.erase();
            progress.erase();
            QCOMPARE(channel.written(), bar(50) + blank);
            progress.bytesWritten(60, 100);
            QCOMPARE(channel.written(), bar(60));
        } // going out of scope erases what is drawn
        QCOMPARE(channel.written(), blank);
    }

    void aBarNotShownWritesNothing()
    {
        Channel channel;
        QVERIFY(openPipe(channel));
        {
            TerminalProgress progress(channel.writer, false);
            progress.bytesWritten(40, 100);
            progress.setValue(60);
            QCOMPARE(progress.value(), 60.0f);
            progress.erase();
        }
        QCOMPARE(channel.written(), QByteArray());
    }

    void shownOnATerminalUnlessQuiet_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("terminal") << true << false << true;
        QTest::newRow("terminal, quiet") << true << true << false;
        QTest::newRow("pipe") << false << false << false;
        QTest::newRow("pipe, quiet") << false << true << false;
    }
    void shownOnATerminalUnlessQuiet()
    {
        QFETCH(bool, terminal);
        QFETCH(bool, quiet);
        Channel channel;
        // openpty gives the controlling side first and the terminal side second, so writer is the
        // terminal.
        if (terminal)
            QVERIFY(::openpty(&channel.reader, &channel.writer, nullptr, nullptr, nullptr) == 0);
        else
            QVERIFY(openPipe(channel));
        QTEST(progressWanted(quiet, channel.writer), "wanted");
    }
};

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "test_terminal_progress.moc"
