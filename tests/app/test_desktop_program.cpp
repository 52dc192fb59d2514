// The real program started with files, offscreen, with a home and a runtime folder of the test's
// own. The window prints its playlist and its messages as lines of JSON (VARNOSK_REPORT), which is
// how the test sees what a user would see.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Long enough for a start on a busy machine; a start that hands its files over takes a blink.
constexpr int startWaitMs = 30000;

// One start of the program and what its window has reported so far.
class Start
{
public:
    Start(const QString& home, const QString& runtime, const QString& folder,
          const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        environment.remove(u"XDG_CONFIG_HOME"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
        environment.insert(u"VARNOSK_REPORT"_s, u"1"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VARNOSK_PROGRAM), arguments);
    }
    ~Start()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // The playlist's display texts as last reported.
    QStringList texts() { return column(u"text"_s); }
    QStringList paths() { return column(u"path"_s); }
    // Each message box as "<title> (<icon>): <text>".
    QStringList messages()
    {
        readReport();
        return m_messages;
    }
    // Whether anything at all was reported: a start that hands its files over opens no window.
    bool reportedAnything()
    {
        readReport();
        return m_reported;
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    // Ends and returns the exit code, or -1 when it does not end by itself.
    int exitCode()
    {
        if (!m_process.waitForFinished(startWaitMs) ||
            m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    void readReport()
    {
        while (m_process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            m_reported = true;
            if (line.contains(u"playlist"_s))
                m_playlist = line.value(u"playlist"_s).toArray();
            if (line.contains(u"message"_s)) {
                const QJsonObject box = line.value(u"message"_s).toObject();
                m_messages.append(u"%1 (%2): %3"_s.arg(box.value(u"title"_s).toString(),
                                                       box.value(u"icon"_s).toString(),
                                                       box.value(u"text"_s).toString()));
            }
        }
    }
    QStringList column(const QString& key)
    {
        readReport();
        QStringList values;
        for (const QJsonValue& entry : std::as_const(m_playlist))
            values.append(entry.toObject().value(key).toString());
        return values;
    }

    QProcess m_process;
    QJsonArray m_playlist;
    QStringList m_messages;
    bool m_reported = false;
};

} // namespace

class TestDesktopProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Each case has a runtime folder of its own: a killed window leaves its socket behind.
    std::unique_ptr<QTemporaryDir> m_runtime;

    QString place(const QString& name) const { return m_root.filePath(name); }
    QString music(const QString& name) const { return place(u"music/"_s + name); }
    QString home() const { return place(u"home"_s); }
    QString runtime() const { return m_runtime->path(); }

    // A start from the music folder, or from another folder given.
    std::unique_ptr<Start> start(const QStringList& arguments, const QString& folder = {},
                                 const QString& ownHome = {}) const
    {
        return std::make_unique<Start>(ownHome.isEmpty() ? home() : ownHome, runtime(),
                                       folder.isEmpty() ? place(u"music"_s) : folder, arguments);
    }

    // The sockets the windows listen on; the lock files beside them do not count.
    QStringList sockets() const
    {
        return QDir(runtime())
            .entryList({u"varnosk-*"_s}, QDir::System | QDir::Files)
            .filter(QRegularExpression(u"^varnosk-[0-9a-f]+$"_s));
    }

private slots:
    void initTestCase();
    void init();
    void filesOnTheCommandLineAndASecondStart();
    void aSocketLeftByACrashedRunIsNotTakenForAWindow();
    void windowsOfDifferentHomesNeverMeet();
    void namesThatCannotBeOpenedAreNamedInOneMessage();
    void optionsForTheShell_data();
    void optionsForTheShell();
};

void TestDesktopProgram::initTestCase()
{
    QVERIFY(m_root.isValid());
    for (const char* folder : {"home", "other-home", "music", "music/album", "elsewhere"})
        QVERIFY(QDir(m_root.path()).mkpath(QString::fromLatin1(folder)));
    for (const char* name : {"a.mp3", "b c.mp3", "d.mp3"})
        QVERIFY(QFile::copy(QStringLiteral(VARNOSK_FIXTURES "/tone440-cbr128-stereo.mp3"),
                            music(QString::fromLatin1(name))));
}

void TestDesktopProgram::init()
{
    // The user's alone (0700), as the desktop makes it.
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
}

void TestDesktopProgram::filesOnTheCommandLineAndASecondStart()
{
    const auto first = start({u"a.mp3"_s, u"b c.mp3"_s});
    QTRY_COMPARE_WITH_TIMEOUT(first->texts(), (QStringList{u"1. a.mp3"_s, u"2. b c.mp3"_s}),
                              startWaitMs);
    QCOMPARE(first->paths(), (QStringList{music(u"a.mp3"_s), music(u"b c.mp3"_s)}));
    QCOMPARE(sockets().size(), 1);

    // A relative name is the second start's, from its own folder.
    const auto second = start({u"../music/d.mp3"_s}, place(u"elsewhere"_s));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(!second->reportedAnything());
    QTRY_COMPARE_WITH_TIMEOUT(
        first->texts(), (QStringList{u"1. a.mp3"_s, u"2. b c.mp3"_s, u"3. d.mp3"_s}), startWaitMs);
    QCOMPARE(first->paths().last(), place(u"elsewhere/../music/d.mp3"_s));

    // Without files a start only brings the window forward.
    const auto third = start({});
    QCOMPARE(third->exitCode(), 0);
    QVERIFY(!third->reportedAnything());
    QVERIFY(first->running());
    QCOMPARE(first->texts().size(), 3);
    QCOMPARE(first->messages(), QStringList());
}

void TestDesktopProgram::aSocketLeftByACrashedRunIsNotTakenForAWindow()
{
    const auto crashed = start({u"a.mp3"_s});
    QTRY_COMPARE_WITH_TIMEOUT(crashed->texts(), QStringList{u"1. a.mp3"_s}, startWaitMs);
    const QStringList left = sockets();
    crashed->crash();
    QCOMPARE(sockets(), left);
    QCOMPARE(left.size(), 1);

    const auto next = start({u"d.mp3"_s});
    QTRY_COMPARE_WITH_TIMEOUT(next->texts(), QStringList{u"1. d.mp3"_s}, startWaitMs);
    QVERIFY(next->running());

    const auto later = start({u"b c.mp3"_s});
    QCOMPARE(later->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(next->texts(), (QStringList{u"1. d.mp3"_s, u"2. b c.mp3"_s}),
                              startWaitMs);
}

void TestDesktopProgram::windowsOfDifferentHomesNeverMeet()
{
    const auto mine = start({u"a.mp3"_s});
    QTRY_COMPARE_WITH_TIMEOUT(mine->texts(), QStringList{u"1. a.mp3"_s}, startWaitMs);

    const auto theirs = start({u"d.mp3"_s}, {}, place(u"other-home"_s));
    QTRY_COMPARE_WITH_TIMEOUT(theirs->texts(), QStringList{u"1. d.mp3"_s}, startWaitMs);

    QVERIFY(theirs->running());
    QCOMPARE(sockets().size(), 2);
    QCOMPARE(mine->texts(), QStringList{u"1. a.mp3"_s});
}

void TestDesktopProgram::namesThatCannotBeOpenedAreNamedInOneMessage()
{
    const auto first = start({u"a.mp3"_s, u"missing.mp3"_s, u"album"_s});
    QTRY_COMPARE_WITH_TIMEOUT(first->messages().size(), 1, startWaitMs);
    QCOMPARE(first->messages(),
             QStringList{u"Error (error): These files were not added to the playlist:\n"_s +
                         music(u"missing.mp3"_s) + u": no such file\n"_s + music(u"album"_s) +
                         u": a folder, not a file"_s});
    QTRY_COMPARE_WITH_TIMEOUT(first->texts(), QStringList{u"1. a.mp3"_s}, startWaitMs);

    // The window still takes files while its message is open.
    const auto second = start({u"gone.mp3"_s, u"d.mp3"_s});
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(first->texts(), (QStringList{u"1. a.mp3"_s, u"2. d.mp3"_s}),
                              startWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(first->messages().size(), 2, startWaitMs);
    QCOMPARE(first->messages().last(),
             u"Error (error): These files were not added to the playlist:\n"_s +
                 music(u"gone.mp3"_s) + u": no such file"_s);
}

void TestDesktopProgram::optionsForTheShell_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");

    QTest::newRow("version") << u"--version"_s << 0 << u"Varnosk 2.0\n"_s;
    QTest::newRow("help") << u"--help"_s << 0 << u"Usage: "_s;
}

void TestDesktopProgram::optionsForTheShell()
{
    QFETCH(QString, option);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);

    QProcess process;
    process.setProcessEnvironment([&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home());
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime());
        // A terminal without a display, as on a server: the answer needs no window system.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        return environment;
    }());
    process.start(QStringLiteral(VARNOSK_PROGRAM), {option});
    QVERIFY(process.waitForFinished(startWaitMs));
    QCOMPARE(process.exitCode(), exitCode);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(output.startsWith(printed), qPrintable(output));
    QVERIFY(sockets().isEmpty());
}

QTEST_GUILESS_MAIN(TestDesktopProgram)
#include "test_desktop_program.moc"
