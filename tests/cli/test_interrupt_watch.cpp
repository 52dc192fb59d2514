#include "BlockedCall.h"
#include "cli/Interrupt.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t earlierHandlerRan = 0;

extern "C" void earlierHandler(int)
{
    earlierHandlerRan = 1;
}

// How a child that runs action ended: its exit code, or minus the signal that ended it.
int childEnd(void (*action)())
{
    const pid_t child = ::fork();
    if (child == 0) {
        action();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1000;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

// Ctrl+C and kill during a job: the first one is noted for the copy to stop between two chunks;
// a second one ends the program as it always would.
class TestInterruptWatch : public QObject
{
    Q_OBJECT

private slots:
    void aSignalIsNoted_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("kill") << SIGTERM;
    }
    void aSignalIsNoted()
    {
        QFETCH(int, signal);
        const InterruptWatch watch;
        QCOMPARE(InterruptWatch::caught(), 0);
        QCOMPARE(::raise(signal), 0);
        QCOMPARE(InterruptWatch::caught(), signal);
    }

    // A read that would wait for ever is not restarted after the signal: it ends, and the job
    // with it.
    void aWaitingReadEndsWithTheSignal_data() { aSignalIsNoted_data(); }
    void aWaitingReadEndsWithTheSignal()
    {
        QFETCH(int, signal);
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        const InterruptWatch watch;
        const pid_t reader = ::gettid();
        const pthread_t readerThread = ::pthread_self();
        std::atomic<bool> readEnded = false;
        std::thread signaller([&] {
            if (waitForBlockedRead(reader, ends[0], 60000)) {
                ::pthread_kill(readerThread, signal);
                QDeadlineTimer guard(60000);
                while (!readEnded && !guard.hasExpired())
                    QThread::msleep(5);
            }
            // A read that goes on waiting gets a byte and ends, and the test fails.
            if (!readEnded && ::write(ends[1], "x", 1) != 1)
                qFatal("cannot end the read");
        });
        char byte = 0;
        const ssize_t got = ::read(ends[0], &byte, 1);
        const int error = errno;
        readEnded = true;
        signaller.join();
        ::close(ends[0]);
        ::close(ends[1]);
        QCOMPARE(got, ssize_t(-1));
        QCOMPARE(error, EINTR);
        QCOMPARE(InterruptWatch::caught(), signal);
    }

    void aNewWatchStartsUninterrupted()
    {
        {
            const InterruptWatch watch;
            ::raise(SIGINT);
        }
        const InterruptWatch watch;
        QCOMPARE(InterruptWatch::caught(), 0);
    }

    void theEarlierHandlersComeBack()
    {
        struct sigaction earlier = {};
        earlier.sa_handler = earlierHandler;
        sigemptyset(&earlier.sa_mask);
        struct sigaction saved[2];
        QCOMPARE(::sigaction(SIGINT, &earlier, &saved[0]), 0);
        QCOMPARE(::sigaction(SIGTERM, &earlier, &saved[1]), 0);
        {
            const InterruptWatch watch;
        }
        earlierHandlerRan = 0;
        ::raise(SIGINT);
        QCOMPARE(int(earlierHandlerRan), 1);
        earlierHandlerRan = 0;
        ::raise(SIGTERM);
        QCOMPARE(int(earlierHandlerRan), 1);
        ::sigaction(SIGINT, &saved[0], nullptr);
        ::sigaction(SIGTERM, &saved[1], nullptr);
    }

    void aSecondSignalEndsTheProgram()
    {
        QCOMPARE(childEnd([] {
                     const InterruptWatch watch;
                     ::raise(SIGINT);
                     if (InterruptWatch::caught() != SIGINT)
                         ::_exit(3);
                     ::raise(SIGINT);
                     ::_exit(4);
                 }),
                 -SIGINT);
    }
};

QTEST_GUILESS_MAIN(TestInterruptWatch)
#include "test_interrupt_watch.moc"
