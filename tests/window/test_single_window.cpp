/*
 * Runs two SingleWindow objects against one socket, as a running window and a later start would
 * use it. handOverOrListen returns false in the object that becomes the listener and true in one
 * that passed its files on, which the listener then reports through filesHandedOver. The later
 * start works on a second thread while the test's own thread keeps the event loop turning. The
 * socket path is the same in all these tests, so each listener has to be gone at the end of its
 * test.
 */
#include "window/SingleWindow.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A later start with the paths, run beside the event loop that lets the running window answer.
// What the running window received; a line saying so when nothing arrived.
QStringList handedOverByALaterStart(SingleWindow& running, const QStringList& paths)
{
    // An empty hand-over is a valid result, so a failure needs a value of its own; an empty list
    // would let the row without files pass when nothing arrived.
    const QStringList nothing{u"(nothing handed over)"_s};
    // Watches before the second thread starts, so that an early signal is counted too.
    QSignalSpy received(&running, &SingleWindow::filesHandedOver);
    // The launch policy forces a real thread. A deferred task would never become ready in the wait
    // below. The references stay valid even on an early return, because the future's destructor
    // waits for the task.
    std::future<bool> later = std::async(std::launch::async, [&] {
        return SingleWindow(running.socketPath()).handOverOrListen(paths);
    });
    // The order matters: get() would block the event loop if it were called before the task is
    // ready, and the later start may finish before the signal is out, hence the second wait.
    if (!QTest::qWaitFor([&] { return later.wait_for(0s) == std::future_status::ready; }) ||
        !later.get() || !QTest::qWaitFor([&] { return !received.isEmpty(); }))
        return nothing;
    // Two signals for one later start count as a failure as well.
    return received.size() == 1 ? received.first().first().toStringList() : nothing;
}

// What a run killed while its window was open leaves behind: a socket file nobody listens on.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy(name.begin(), name.end(), address.sun_path);
    // bind() creates the socket file. Without listen() nobody can connect to it, and close() does
    // not remove it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

} // namespace

// One window for each user and settings store: later starts hand their files to it.
class TestSingleWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QString socket() const { return m_runtime.filePath(u"varnosk-test"_s); }

private slots:
    // When this fails, Qt Test skips the other tests, which all but one need the folder.
    void initTestCase() { QVERIFY(m_runtime.isValid()); }
    void aLaterStartHandsItsFilesOver_data();
    void aLaterStartHandsItsFilesOver();
    void withNoWindowTheStartListensItself();
    void aSocketLeftByACrashedRunIsReplaced();
    void anUnfinishedRequestHandsNothingOver();
    void onlyTheUserReachesTheSocket();
    void eachSettingsStoreHasASocketOfItsOwn();
};

void TestSingleWindow::aLaterStartHandsItsFilesOver_data()
{
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("one file") << QStringList{u"/music/a.mp3"_s};
    // The path that comes twice must arrive twice: the order and the duplicates are kept.
    QTest::newRow("several, in order")
        << QStringList{u"/music/b c.mp3"_s, u"/music/a.mp3"_s, u"/music/a.mp3"_s};
    // A line break inside a name would split it in two if names were sent line by line.
    QTest::newRow("blanks, quotes, a line break and non-ASCII letters")
        << QStringList{u"/m/it's \"x\".mp3"_s, u"/m/two\nlines.mp3"_s, u"/m/Ängel – ü.mp3"_s};
    // The signal is still expected, with an empty list.
    QTest::newRow("none: only the window is asked for") << QStringList();
}

void TestSingleWindow::aLaterStartHandsItsFilesOver()
{
    QFETCH(QStringList, paths);

    SingleWindow running(socket());
    QVERIFY(!running.handOverOrListen({}));
    QVERIFY(running.isListening());

    QCOMPARE(handedOverByALaterStart(running, paths), paths);
}

void TestSingleWindow::withNoWindowTheStartListensItself()
{
    SingleWindow first(socket());
    // False tells the caller that its files are still its own to open, even though it named one.
    QVERIFY(!first.handOverOrListen({u"/music/a.mp3"_s}));
    QVERIFY(first.isListening());
    QVERIFY(QFileInfo::exists(socket()));
}

void TestSingleWindow::aSocketLeftByACrashedRunIsReplaced()
{
    QVERIFY(leaveStaleSocket(socket()));

    SingleWindow started(socket());
    QVERIFY(!started.handOverOrListen({u"/music/a.mp3"_s}));
    QVERIFY(started.isListening());

    // A further start proves that the replaced socket really takes connections.
    QCOMPARE(handedOverByALaterStart(started, {u"/music/d.mp3"_s}), QStringList{u"/music/d.mp3"_s});
}

void TestSingleWindow::anUnfinishedRequestHandsNothingOver()
{
    SingleWindow running(socket());
    QVERIFY(!running.handOverOrListen({}));
    // This spy lives through the whole test and so counts both the broken and the complete
    // request.
    QSignalSpy handedOver(&running, &SingleWindow::filesHandedOver);
    QLocalSocket broken;
    broken.connectToServer(socket());
    QVERIFY(broken.waitForConnected(5000));
    // The length is given because the text contains a null byte, where a plain string would end:
    // 12 characters, the null and 8 more make 21. The first name is complete, the second is cut
    // off.
    broken.write(QByteArray("/music/a.mp3\0/music/b", 21));
    QVERIFY(broken.waitForBytesWritten(5000));
    // Gives the listener time to read the bytes before the connection closes.
    QTest::qWait(50);
    broken.disconnectFromServer();

    QCOMPARE(handedOverByALaterStart(running, {u"/music/c.mp3"_s}), QStringList{u"/music/c.mp3"_s});
    // The one signal belongs to the later start; not even the complete first name of the broken
    // request was handed over.
    QCOMPARE(handedOver.size(), 1);
}

void TestSingleWindow::onlyTheUserReachesTheSocket()
{
    SingleWindow running(socket());
    QVERIFY(!running.handOverOrListen({}));

    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(socket()).permissions() & others, QFile::Permissions());
    // Linux asks for write permission to connect to a socket, so the owner must keep it.
    QVERIFY(QFileInfo(socket()).permissions().testFlag(QFile::WriteOwner));
}

void TestSingleWindow::eachSettingsStoreHasASocketOfItsOwn()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString mine = SingleWindow::socketPathFor(u"/home/a/.config/Varnosk/Varnosk.ini"_s);

    QVERIFY2(mine.startsWith(runtime + u"/varnosk-"_s), qPrintable(mine));
    // The same settings file has to give the same path each time, or a later start would not find
    // the running window.
    QCOMPARE(SingleWindow::socketPathFor(u"/home/a/.config/Varnosk/Varnosk.ini"_s), mine);
    QVERIFY(SingleWindow::socketPathFor(u"/home/b/.config/Varnosk/Varnosk.ini"_s) != mine);
    QCOMPARE(SingleWindow::userSocketPath(),
             SingleWindow::socketPathFor(
                 QSettings(QSettings::IniFormat, QSettings::UserScope, u"Varnosk"_s, u"Varnosk"_s)
                     .fileName()));
}

QTEST_MAIN(TestSingleWindow)
#include "test_single_window.moc"
