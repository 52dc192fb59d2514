#include "CliProcess.h"
#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"
#include "surgery/CutOrDivide.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

using Files = QMap<QString, QByteArray>;

QByteArray fixture(const QString& name)
{
    return readFile(QString(VARNOSK_FIXTURES) + "/" + name);
}

// Every file under folder, hidden ones and those of its subfolders included, by its name there.
Files filesIn(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// What a request starts from: a song of about ten seconds, a second file to insert, a folder
// for parts that holds an older, longer part, and an older, longer cut.
void lay(const QString& folder)
{
    const QByteArray song = fixture("tone440-cbr128-frames-only.mp3").repeated(4);
    writeFile(folder + "/song.mp3", song);
    writeFile(folder + "/other.mp3", fixture("sweep-vbr-stereo.mp3"));
    writeFile(folder + "/cut.mp3", song + song);
    QDir(folder).mkdir("parts");
    writeFile(folder + "/parts/Varnosk1.mp3", song + song);
}

// A request as the window takes it: which panel, and what is typed and marked there.
struct WindowRequest
{
    QString job; // "cut", "divide" or "join"
    float from = 0;
    float to = 0;
    QString parts;
    int mode = 1; // the join's option button
    QString minutes;
    QString seconds;
};

} // namespace

Q_DECLARE_METATYPE(WindowRequest)

// Each job of the command-line tool writes the very files that the window writes for the same
// request, byte for byte: outputs, replaced files and the joined file 1.
class TestCliSameAsWindow : public QObject
{
    Q_OBJECT

    // Carries out the request in the window, on the real media service, in folder.
    static void throughTheWindow(const WindowRequest& request, const QString& folder)
    {
        RealMediaWindowRig rig;
        frmMain& window = rig.window;
        const QString song = folder + "/song.mp3";
        if (request.job == "cut") {
            drive::addAndPlay(window, rig.prompts, song);
            drive::markCut(window, request.from, request.to);
            drive::cutTo(window, rig.prompts, folder + "/cut.mp3");
        } else if (request.job == "divide") {
            drive::pickDivide(window, rig.prompts, song, folder + "/parts");
            rig.divide().txtNumDivide->setText(request.parts);
            rig.divide().fltDivide->click();
        } else {
            drive::pickJoin(window, rig.prompts, song, folder + "/other.mp3");
            rig.join().optMerge[request.mode]->click();
            rig.divide().txtTime[0]->setText(request.minutes);
            rig.divide().txtTime[1]->setText(request.seconds);
            rig.join().fltMerge->click();
        }
        QTRY_COMPARE(rig.prompts.messages().size(), 1);
        QCOMPARE(rig.prompts.messages()[0].title, QString("Finish"));
    }

private slots:
    void theSameFilesAsTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<WindowRequest>("request");
        const auto cut =
            [](const char* name, const char* from, const char* to, float markFrom, float markTo) {
                QTest::newRow(name)
                    << QStringList{"cut", "@song.mp3", "@cut.mp3", "--from", from, "--to", to}
                    << WindowRequest{"cut", markFrom, markTo, {}, 1, {}, {}};
            };
        cut("cut from the start", "0", "3", 0, 3);
        cut("cut in the middle", "0:02", "0:07", 2, 7);
        cut("cut to the end", "5", "10", 5, 10);
        // Marks inside frames, on whole samples: both land on the same samples.
        cut("cut mid-frame", "2.35", "6.79", 2.35f, 6.79f);
        const auto divide = [](const char* name, const char* parts) {
            QTest::newRow(name) << QStringList{"divide", "@song.mp3", "@parts", "--parts", parts}
                                << WindowRequest{"divide", 0, 0, parts, 1, {}, {}};
        };
        divide("divide into 1", "1");
        divide("divide into 3", "3");
        divide("divide into 7", "7");
        const auto join = [](const char* name, const char* at, int mode, const char* minutes,
                             const char* seconds) {
            QTest::newRow(name) << QStringList{"join", "@song.mp3", "@other.mp3", "--at", at}
                                << WindowRequest{"join", 0, 0, {}, mode, minutes, seconds};
        };
        join("join at the start", "start", 0, "00", "00");
        join("join at the end", "end", 1, "00", "00");
        join("join at seconds", "4", 2, "0", "4");
        join("join at minutes and seconds", "0:07.5", 2, "0", "7.5");
        join("join at the whole play length", "10", 2, "0", "10");
        join("join at 0 is a join at the start", "0", 0, "00", "00");
    }
    void theSameFilesAsTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(WindowRequest, request);
        QTemporaryDir windowFolder;
        QTemporaryDir cliFolder;
        lay(windowFolder.path());
        lay(cliFolder.path());

        throughTheWindow(request, windowFolder.path());
        for (QString& argument : arguments)
            argument.replace(u'@', cliFolder.path() + u'/');
        const CliResult result = runCli(arguments);
        // Only the line that names what was written, and the one that tells where the files laid
        // out before have gone.
        static const QRegularExpression inTrash(
            "^(Saved \"cut\\.mp3\" \\(0:\\d\\d\\.\\d\\d\\)|Wrote (1 part|[2-9] parts) into \"parts\"|"
            "\"song\\.mp3\" now plays 0:\\d\\d\\.\\d\\d)\\.\n"
            "((The earlier \"[^\"]+\" is|\\d+ earlier parts are) in the trash\\.\n)?$");
        QVERIFY2(inTrash.match(QString::fromUtf8(result.err)).hasMatch(), result.err.constData());
        QCOMPARE(result.exitCode, 0);

        const Files byWindow = filesIn(windowFolder.path());
        const Files byCli = filesIn(cliFolder.path());
        QCOMPARE(byCli.keys(), byWindow.keys());
        for (const QString& name : byWindow.keys())
            QVERIFY2(byCli.value(name) == byWindow.value(name), qPrintable(name));
        // The request changed something: the files are not as they were laid.
        QTemporaryDir laid;
        lay(laid.path());
        QVERIFY(filesIn(laid.path()) != byCli);
    }

    // The window marks whole seconds; a time on the command line may have a fraction, and the cut
    // then starts and ends at the frames that hold the times, as the engine cuts them.
    void fractionsCutAtTheFramesThatHoldThem_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("fromSeconds");
        QTest::addColumn<double>("toSeconds");
        QTest::newRow("halves") << "2.5"
                                << "0:07.5" << 2.5 << 7.5;
        QTest::newRow("a millisecond in") << "0.001"
                                          << "9.999" << 0.001 << 9.999;
        QTest::newRow("to the very end") << "0:00.7"
                                         << "10.135" << 0.7 << 10.135;
    }
    void fractionsCutAtTheFramesThatHoldThem()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, fromSeconds);
        QFETCH(double, toSeconds);
        QTemporaryDir folder;
        lay(folder.path());
        const QString song = folder.filePath("song.mp3");
        const QString byEngine = folder.filePath("engine.mp3");
        const QString whole = folder.filePath("whole.mp3");
        RecordingProgress bar;
        CutSeconds(song, byEngine, fromSeconds, toSeconds, 10, bar);
        CutSeconds(song, whole, std::floor(fromSeconds), std::floor(toSeconds), 10, bar);

        const CliResult result =
            runCli({"cut", song, folder.filePath("cut.mp3"), "--from", from, "--to", to});
        // The cut is named, and the cut.mp3 laid out before goes to the trash.
        QVERIFY2(result.err.startsWith("Saved \"cut.mp3\" (0:0"), result.err.constData());
        QVERIFY2(result.err.endsWith(").\nThe earlier \"cut.mp3\" is in the trash.\n"),
                 result.err.constData());
        QCOMPARE(result.err.count('\n'), 2);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(folder.filePath("cut.mp3")), readFile(byEngine));
        // The fraction counts: the whole seconds alone cut elsewhere.
        QVERIFY(readFile(byEngine) != readFile(whole));
    }
};

QTEST_MAIN(TestCliSameAsWindow)
#include "test_cli_same_as_window.moc"
