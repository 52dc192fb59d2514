/*
 * Tests the MP3 service on real files, mostly through cMCI and, where the exact status or raw
 * reply matters, by sending command texts to processMediaService(). That service is shared by the
 * whole process: every channel speaks to the same open file, and what one test leaves open the
 * next would find, so cleanup() closes it. open() loads a file and waits for its exact length; the
 * tests then start playback and poll mode and position up to a time limit. Damaged, joined and
 * oddly named files are made in m_dir first.
 */
#include "CapturedOutput.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "base/LenientNumber.h"
#include "mp3/Mp3Analyses.h"
#include "playback/MediaStatus.h"
#include "playback/cMCI.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A limit for polling, not a fixed wait: the QTRY macros go on as soon as their condition holds.
constexpr int playTimeoutMs = 3000;
// The tests below count on its length of 2500 ms, for example where 2501 is out of range.
const QString cbrTone = QStringLiteral("tone440-cbr128-stereo.mp3");
// 2000 ms long, so a length answer tells it apart from the tone.
const QString vbrSweep = QStringLiteral("sweep-vbr-stereo.mp3");

// Takes the digits at the start of a reply; the blanks that cMCI pads it with do not count.
qint64 number(const QString& reply)
{
    return qint64(leadingNumber(reply));
}

// A failed query gives nothing but blanks, so the result is then an empty string and matches none
// of the modes.
QString modeOf(cMCI& channel)
{
    return channel.Mode().trimmed();
}

// What a channel returns for a query that failed: the full width, with no text in it.
QString blanks255()
{
    return QString(255, u' ');
}

// Gives an empty array when the file cannot be opened, so the file written from it fails later,
// when it is opened as MP3.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMp3MediaService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString scratch(const QString& name) const { return m_dir.filePath(name); }

    // Opens the file on a fresh channel; the status of the open itself is checked.
    void open(cMCI& channel, const QString& path)
    {
        channel.setFileName(path);
        channel.OpenMCI();
        // This is the status of the time format command, which OpenMCI sends last. A check that
        // fails here leaves just this helper; the calling test runs on.
        QCOMPARE(channel.lastStatus(), 0u);
        // A query fails when nothing is open, so its status tells whether the file was opened. No
        // reply is wanted, hence the null pointer.
        const quint32 openStatus =
            processMediaService().execute(QStringLiteral("Status CurrMp3 Length"), nullptr);
        QVERIFY2(openStatus == 0, qPrintable(QStringLiteral("%1 did not open").arg(path)));
        // The length is exact once the file's analysis has ended; the decoder's estimate stands
        // in until then.
        Mp3Analyses::shared().of(path)->index();
    }

    void playToTheEnd(cMCI& channel)
    {
        // Taken after open() has waited for the analysis, so the starting point below is worked
        // out from the exact length.
        const qint64 length = number(channel.Length());
        // Plays just the last 250 ms, from 2250 for a file of 2500 ms, to keep the tests short.
        // For a file shorter than that, std::max keeps the start from going below 0.
        channel.Play(float(std::max<qint64>(0, length - 250)));
        QTRY_COMPARE_WITH_TIMEOUT(modeOf(channel), QStringLiteral("stopped"), playTimeoutMs);
    }

private slots:
    // Runs before every test and every data row; if the check fails, that test is not run.
    void init() { QVERIFY(m_dir.isValid()); }
    // Runs after every test and data row, failed ones included. A file left open would make the
    // next open fail with AliasInUse.
    void cleanup() { cMCI().CloseMCI(); }

    // 1 and 7: the length is the whole file, in milliseconds, as decimal digits.
    void lengthIsExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expectedMs");
        QTest::addColumn<qint64>("toleranceMs");
        const QList<Mp3Fixture> fixtures = mp3Fixtures();
        // With too few fixtures the test would still pass, having checked little.
        QVERIFY(fixtures.size() >= 6);
        // At 44100 Hz the tolerance for a truncated file is 1152 * 1000 / 44100 = 26 ms. The other
        // files must match to the millisecond.
        for (const Mp3Fixture& f : fixtures) {
            // Cut inside a frame, where decoders may differ by that frame and the encoder delay.
            const qint64 tolerance = f.name.contains(u"truncated") ? 1152 * 1000 / f.rate : 0;
            QTest::newRow(qPrintable(f.name)) << f.name << f.lengthMs() << tolerance;
        }
    }
    void lengthIsExact()
    {
        QFETCH(QString, name);
        QFETCH(qint64, expectedMs);
        QFETCH(qint64, toleranceMs);
        cMCI channel;
        open(channel, fixturePath(name));
        const QString length = channel.Length();
        // Digits from the first character, then blanks to the end: no sign, no decimal point, no
        // leading blank.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+ {1,254}$")).match(length).hasMatch());
        QCOMPARE(length.size(), 255);
        QVERIFY2(std::abs(number(length) - expectedMs) <= toleranceMs,
                 qPrintable(
                     QStringLiteral("length %1, expected %2").arg(number(length)).arg(expectedMs)));
        // Opening alone must not start playback.
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
        QCOMPARE(number(channel.Position()), 0);
    }

    void truncatedFileIsNotTakenAtItsWord()
    {
        cMCI channel;
        open(channel, fixturePath("tone440-truncated.mp3"));
        // Its info frame announces the whole 2.5 s tone; only the first 25000 bytes are there.
        QVERIFY(number(channel.Length()) < 1600);
    }

    // 2: play returns at once and the position runs with the clock.
    void playRunsInRealTime()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        // Started before Play, so the time measured is never shorter than the time played.
        QElapsedTimer clock;
        clock.start();
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(modeOf(channel), QStringLiteral("playing"));
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) >= 300, playTimeoutMs);
        // Read before the clock is read again below, so a delay between the two can only widen the
        // limit.
        const qint64 position = number(channel.Position());
        // Never ahead of the clock by more than a device buffer or two.
        QVERIFY2(position <= clock.elapsed() + 100,
                 qPrintable(
                     QStringLiteral("position %1 after %2 ms").arg(position).arg(clock.elapsed())));
        QCOMPARE(modeOf(channel), QStringLiteral("playing"));
    }

    void playWhilePlayingJumps()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        channel.Play(0);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 100, playTimeoutMs);
        // Sent without a stop or pause in between; playback has to move within the open file.
        channel.Play(2000);
        // Already the first query after the jump must count from the new place, not from what was
        // still playing before it.
        QVERIFY(number(channel.Position()) >= 2000);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 2050, playTimeoutMs);
        // The position may not run past the length, even if the file has ended by now.
        QVERIFY(number(channel.Position()) <= 2500);
    }

    // 3 and 4: pause and stop hold the position; resume goes on only from a pause.
    void haltHoldsThePosition_data()
    {
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QString>("haltedMode");
        QTest::addColumn<QString>("modeAfterResume");
        QTest::newRow("pause") << true << "paused"
                               << "playing";
        QTest::newRow("stop") << false << "stopped"
                              << "stopped";
    }
    void haltHoldsThePosition()
    {
        QFETCH(bool, pause);
        QFETCH(QString, haltedMode);
        QFETCH(QString, modeAfterResume);
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        channel.Play(0);
        // Lets the position move well away from 0, so holding it can be told from going back to
        // the start.
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 200, playTimeoutMs);
        pause ? channel.Pause() : channel.StopMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(modeOf(channel), haltedMode);
        const qint64 held = number(channel.Position());
        // Long enough for playback that had not really halted to move the position.
        QTest::qWait(150);
        QCOMPARE(number(channel.Position()), held);
        QCOMPARE(modeOf(channel), haltedMode);

        // The command succeeds in both rows, but after a stop it has no effect: the mode stays
        // stopped and the position stays where it was.
        channel.ResumeMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(modeOf(channel), modeAfterResume);
        QVERIFY(number(channel.Position()) >= held);
        if (pause) {
            QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > held + 100, playTimeoutMs);
            // An upper limit, so a resume that jumped towards the end does not pass for one that
            // went on from the held place.
            QVERIFY(number(channel.Position()) < held + 1000);
        } else {
            QTest::qWait(150);
            QCOMPARE(number(channel.Position()), held);
        }
    }

    // 5: a seek while paused stays paused, and resume starts where it went.
    void seekWhilePausedThenResume()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        channel.Play(0);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 100, playTimeoutMs);
        channel.Pause();
        channel.SeekTo(1700);
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(modeOf(channel), QStringLiteral("paused"));
        // Exactly the time asked for, not the start of the frame that holds it.
        QCOMPARE(number(channel.Position()), 1700);
        QTest::qWait(150);
        QCOMPARE(number(channel.Position()), 1700);
        channel.ResumeMCI();
        // At least 1700 and not equal to it, because the clock is running again.
        QVERIFY(number(channel.Position()) >= 1700);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 1800, playTimeoutMs);
        // Short of the end at 2500, so the sound must have started near 1700 and still have some
        // way to go.
        QVERIFY(number(channel.Position()) < 2400);
    }

    void seekWhileStoppedStaysSilent_data()
    {
        QTest::addColumn<qint64>("target");
        QTest::newRow("start") << qint64(0);
        // A frame lasts about 26.12 ms at 44.1 kHz, so 1234 lies between the starts of two frames,
        // at about 1228 and 1254 ms. The position must still read 1234.
        QTest::newRow("inside a frame") << qint64(1234);
        // The length itself is a valid target; the first time refused is 2501.
        QTest::newRow("the very end") << qint64(2500);
    }
    void seekWhileStoppedStaysSilent()
    {
        QFETCH(qint64, target);
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        // Plays first, so the seek meets a service that has been stopped while running and not one
        // that has just opened a file.
        channel.Play(0);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 100, playTimeoutMs);
        channel.StopMCI();
        channel.SeekTo(float(target));
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
        QCOMPARE(number(channel.Position()), target);
        // Gives playback that the seek might have started by mistake the time to show itself.
        QTest::qWait(150);
        QCOMPARE(number(channel.Position()), target);
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
    }

    void outOfRangeTimesChangeNothing()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        // A place other than 0, so that a refused command which reset the position would be
        // noticed.
        channel.SeekTo(800);
        channel.SeekTo(2501);
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::OutOfRange));
        channel.Play(99999999);
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::OutOfRange));
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
        QCOMPARE(number(channel.Position()), 800);
    }

    // 6: a file played out reads stopped, its position exactly its length.
    void endOfFileGivesPositionEqualToLength_data()
    {
        QTest::addColumn<QString>("name");
        for (const Mp3Fixture& f : mp3Fixtures())
            QTest::newRow(qPrintable(f.name)) << f.name;
    }
    void endOfFileGivesPositionEqualToLength()
    {
        QFETCH(QString, name);
        cMCI channel;
        open(channel, fixturePath(name));
        playToTheEnd(channel);
        // Compares the whole padded replies, so the two must agree in every character.
        QCOMPARE(channel.Position(), channel.Length());
        QTest::qWait(100);
        // Asked again after a pause, as the position must stay at the end and neither run on nor
        // fall back.
        QCOMPARE(channel.Position(), channel.Length());
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
    }

    void playFromTheVeryEndStopsAtOnce()
    {
        cMCI channel;
        open(channel, fixturePath(vbrSweep));
        // 2000 is the length of this file: a valid start with nothing left to play.
        channel.Play(2000);
        QCOMPARE(channel.lastStatus(), 0u);
        // With no sound left, 500 ms is plenty, so this does not use the longer playTimeoutMs.
        QTRY_COMPARE_WITH_TIMEOUT(modeOf(channel), QStringLiteral("stopped"), 500);
        QCOMPARE(number(channel.Position()), 2000);
    }

    void playAgainAfterTheEnd()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        playToTheEnd(channel);
        channel.Play(0);
        QCOMPARE(modeOf(channel), QStringLiteral("playing"));
        // Well below the 2500 where the last playback ended, which shows that it began again from
        // the start.
        QVERIFY(number(channel.Position()) < 500);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 100, playTimeoutMs);
    }

    // 8: nothing open, every query fails; closing twice is harmless.
    void afterCloseEveryQueryFails()
    {
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        channel.Play(0);
        // Closes while sound is playing, so the close must end playback as well.
        channel.CloseMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        QCOMPARE(channel.Mode(), blanks255());
        // Status of the mode query just made, so it has to be checked before the next call
        // replaces it.
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
        QCOMPARE(channel.Length(), blanks255());
        QCOMPARE(channel.Position(), blanks255());
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
        // Closing with nothing open counts as success, which is why cleanup() can close after
        // every test.
        channel.CloseMCI();
        QCOMPARE(channel.lastStatus(), 0u);
    }

    void queriesWithNothingOpenLeaveTheReplyEmpty()
    {
        // Sent straight to the service, because a channel pads the reply and would hide whether
        // the service had cleared it.
        QString reply = QStringLiteral("left over");
        const quint32 status =
            processMediaService().execute(QStringLiteral("Status CurrMp3 Mode"), &reply);
        QCOMPARE(status, statusCode(MediaStatus::NothingOpen));
        QCOMPARE(reply, QString());
    }

    // 9: volume from 0 to 1000, also while playing and before anything is open.
    void volumeCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("withFileOpen");
        QTest::addColumn<quint32>("status");
        QTest::newRow("silence") << "Setaudio CurrMp3 Volume to 0" << true << 0u;
        QTest::newRow("half") << "Setaudio CurrMp3 Volume to 500" << true << 0u;
        QTest::newRow("full") << "Setaudio CurrMp3 Volume to 1000" << true << 0u;
        // Volume is accepted without a file, while a query or Play then fails with NothingOpen.
        QTest::newRow("nothing open yet") << "Setaudio CurrMp3 Volume to 300" << false << 0u;
        QTest::newRow("above the top")
            << "Setaudio CurrMp3 Volume to 1001" << true << statusCode(MediaStatus::OutOfRange);
        // A sign makes the text no number at all, so the answer is BadNumber and not OutOfRange.
        QTest::newRow("signed") << "Setaudio CurrMp3 Volume to -1" << true
                                << statusCode(MediaStatus::BadNumber);
        QTest::newRow("other alias")
            << "Setaudio Other Volume to 10" << true << statusCode(MediaStatus::UnknownAlias);
    }
    void volumeCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, withFileOpen);
        QFETCH(quint32, status);
        cMCI channel;
        if (withFileOpen) {
            open(channel, fixturePath(cbrTone));
            channel.Play(0);
        }
        QCOMPARE(processMediaService().execute(command, nullptr), status);
        // Holds for the refused volumes too: a bad value must not disturb playback.
        if (withFileOpen)
            QCOMPARE(modeOf(channel), QStringLiteral("playing"));
        // The service outlives the test, and volume does not depend on a file being open, so full
        // volume is set again for the tests that follow.
        processMediaService().execute(QStringLiteral("Setaudio CurrMp3 Volume to 1000"), nullptr);
    }

    // Failures change nothing and print nothing.
    void badFilesOpenNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<quint32>("status");
        QByteArray noise(100000, '\0');
        // A fixed formula, so the noise is the same on each run. The largest sum, 791892081 +
        // 1309007771 = 2100899852, just fits a 32-bit int; a much larger array would overflow it.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + (i >> 3) * 104729) & 0xff);
        // The content is a null array here, which tells the test to write no file.
        QTest::newRow("missing") << "missing.mp3" << QByteArray()
                                 << statusCode(MediaStatus::FileNotFound);
        // An empty array that is not null, so the file is written with no bytes in it. With a null
        // array this row would test a missing file instead.
        QTest::newRow("empty") << "empty.mp3" << QByteArray("")
                               << statusCode(MediaStatus::FileEmpty);
        QTest::newRow("text") << "notes.mp3" << QByteArray("These are not sounds.\n")
                              << statusCode(MediaStatus::NotAudio);
        QTest::newRow("noise") << "noise.mp3" << noise << statusCode(MediaStatus::NotAudio);
        QTest::newRow("folder") << "folder.mp3" << QByteArray()
                                << statusCode(MediaStatus::NotAFile);
        // Opening a pipe for reading would wait for a writer forever.
        QTest::newRow("named pipe")
            << "pipe.mp3" << QByteArray() << statusCode(MediaStatus::NotAFile);
    }
    void badFilesOpenNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(quint32, status);
        const QString path = scratch(fileName);
        // Folder and pipe are told by their names, since their rows carry no content either.
        if (fileName == u"folder.mp3")
            QVERIFY(QDir().mkdir(path));
        else if (fileName == u"pipe.mp3")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isNull())
            writeFile(path, content);

        // Set up before the open, so that anything printed while the file is examined is caught.
        CapturedOutput output;
        cMCI channel;
        channel.setFileName(path);
        // Sent directly because OpenMCI ends with the time format command, whose status would hide
        // the reason the open failed. FileName() already brings the quotes.
        QCOMPARE(processMediaService().execute(QStringLiteral("Open ") + channel.FileName() +
                                                   QStringLiteral(" Alias CurrMp3"),
                                               nullptr),
                 status);
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
        QCOMPARE(channel.Length(), blanks255());
        QCOMPARE(channel.Mode(), blanks255());
        QCOMPARE(output.text(), QByteArray());
    }

    void emptyFileNameOpensNothing()
    {
        cMCI channel;
        // Setting a null name stores two quotes, so the open is sent and the service has to refuse
        // it.
        channel.setFileName(QString());
        channel.OpenMCI();
        // Comes from the time format command that follows the refused open; the answer to the open
        // itself is checked next.
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
        QCOMPARE(processMediaService().execute(QStringLiteral("Open \"\" Alias CurrMp3"), nullptr),
                 statusCode(MediaStatus::FileNotFound));
        QCOMPARE(channel.Length(), blanks255());
    }

    void pathWithNulOpensNothing()
    {
        // The system would read the path only up to the NUL, and open another file.
        const QString path = scratch("tone.mp3");
        // With this file in place, a path cut at the NUL would open it, and the length below would
        // not be blank.
        QVERIFY(QFile::copy(fixturePath(cbrTone), path));
        cMCI channel;
        channel.setFileName(path + QChar(u'\0') + QStringLiteral(".txt"));
        channel.OpenMCI();
        QCOMPARE(channel.Length(), blanks255());
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
    }

    void unreadableFileOpensNothing()
    {
        const QString path = scratch("locked.mp3");
        QVERIFY(QFile::copy(fixturePath(cbrTone), path));
        // Leaves the owner the right to write but not to read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // Root reads every file, so the open is made as an ordinary user, who may enter the folder.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()), 0755) == 0);
        cMCI channel;
        channel.setFileName(path);
        {
            // The inner block keeps this object alive for the open alone, so the checks after it
            // run as before.
            const UnprivilegedScope ordinaryUser;
            channel.OpenMCI();
        }
        QCOMPARE(channel.Length(), blanks255());
        QCOMPARE(channel.lastStatus(), statusCode(MediaStatus::NothingOpen));
    }

    void openWhileOpenFailsAndTheOpenFileKeepsAnswering()
    {
        cMCI player;
        open(player, fixturePath(cbrTone));
        player.Play(0);
        cMCI second;
        second.setFileName(fixturePath(vbrSweep));
        // Two commands go out: the open, which is refused, and the time format, which then reaches
        // the file that is already open.
        second.OpenMCI();
        QCOMPARE(processMediaService().execute(QStringLiteral("Open \"") + fixturePath(vbrSweep) +
                                                   QStringLiteral("\" Alias CurrMp3"),
                                               nullptr),
                 statusCode(MediaStatus::AliasInUse));
        // The second channel gets the length of the tone, not the 2000 of the file it was given,
        // because the answers belong to the service and not to a channel.
        QCOMPARE(number(second.Length()), 2500);
        QCOMPARE(modeOf(player), QStringLiteral("playing"));
        QTRY_VERIFY_WITH_TIMEOUT(number(player.Position()) > 100, playTimeoutMs);
    }

    void unknownCommandsChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<quint32>("status");
        const quint32 unknown = statusCode(MediaStatus::UnknownCommand);
        QTest::newRow("no such verb") << "Jump CurrMp3 to 5" << unknown;
        QTest::newRow("empty") << "" << unknown;
        QTest::newRow("missing number") << "Play CurrMp3 from" << unknown;
        QTest::newRow("extra word") << "Pause CurrMp3 now" << unknown;
        QTest::newRow("unknown status item") << "Status CurrMp3 Volume" << unknown;
        QTest::newRow("other alias") << "Play Song from 0" << statusCode(MediaStatus::UnknownAlias);
        // A file is already open when this is sent, yet the answer is UnknownAlias and not
        // AliasInUse.
        QTest::newRow("open under other alias")
            << QStringLiteral("Open \"%1\" Alias Song").arg(fixturePath(vbrSweep))
            << statusCode(MediaStatus::UnknownAlias);
        // This is why cMCI must write large times as plain digits.
        QTest::newRow("exponent") << "Play CurrMp3 from 1E+07"
                                  << statusCode(MediaStatus::BadNumber);
        QTest::newRow("fraction") << "Seek CurrMp3 To 1.5" << statusCode(MediaStatus::BadNumber);
        QTest::newRow("other time format")
            << "Set CurrMp3 time format frames" << statusCode(MediaStatus::UnsupportedTimeFormat);
    }
    void unknownCommandsChangeNothing()
    {
        QFETCH(QString, command);
        QFETCH(quint32, status);
        cMCI channel;
        open(channel, fixturePath(cbrTone));
        // Gives the position a value of its own, so the check below would notice a command that
        // was refused but moved it.
        channel.SeekTo(1000);
        QString reply = QStringLiteral("left over");
        QCOMPARE(processMediaService().execute(command, &reply), status);
        // A command that is not understood must clear the reply as well.
        QCOMPARE(reply, QString());
        QCOMPARE(modeOf(channel), QStringLiteral("stopped"));
        QCOMPARE(number(channel.Position()), 1000);
        QCOMPARE(number(channel.Length()), 2500);
    }

    void keywordsAndAliasIgnoreCase()
    {
        // Sent directly, as the channel writes its commands in one fixed spelling.
        MediaService& service = processMediaService();
        QCOMPARE(
            service.execute(QStringLiteral("oPEN \"%1\" aLIAS currmp3").arg(fixturePath(cbrTone)),
                            nullptr),
            0u);
        QCOMPARE(service.execute(QStringLiteral("SET CURRMP3 TIME FORMAT MILLISECONDS"), nullptr),
                 0u);
        QCOMPARE(service.execute(QStringLiteral("set currmp3 time format ms"), nullptr), 0u);
        QString reply;
        QCOMPARE(service.execute(QStringLiteral("STATUS currMP3 length"), &reply), 0u);
        // The bare digits: padding to 255 is the channel's work, not the service's.
        QCOMPARE(reply, QStringLiteral("2500"));
        QCOMPARE(service.execute(QStringLiteral("seek CURRMP3 to 700"), nullptr), 0u);
        QCOMPARE(service.execute(QStringLiteral("status currmp3 POSITION"), &reply), 0u);
        QCOMPARE(reply, QStringLiteral("700"));
        QCOMPARE(service.execute(QStringLiteral("close all"), nullptr), 0u);
        QCOMPARE(service.execute(QStringLiteral("status currmp3 mode"), &reply),
                 statusCode(MediaStatus::NothingOpen));
    }

    void awkwardPathsOpen_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("blanks") << "my music/the tone.mp3";
        // The quotes go into the command unescaped, so the service must not take the first quote
        // after the opening one as the end of the path.
        QTest::newRow("double quotes") << "say \"hi\"/\"quoted\" tone.mp3";
        QTest::newRow("non-ASCII letters") << QStringLiteral("Mötley Crüe/ça – 日本語.mp3");
        // The path holds the very words that follow it in the command, so ending it at their first
        // occurrence would cut it short.
        QTest::newRow("alias words inside") << "x Alias CurrMp3 y/Open .mp3";
    }
    void awkwardPathsOpen()
    {
        QFETCH(QString, relativePath);
        const QString path = scratch(relativePath);
        // Some rows name a folder, which must exist before the copy.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(fixturePath(cbrTone), path));
        cMCI channel;
        open(channel, path);
        QCOMPARE(number(channel.Length()), 2500);
        // Leaves 200 ms to play.
        channel.Play(2300);
        QTRY_COMPARE_WITH_TIMEOUT(modeOf(channel), QStringLiteral("stopped"), playTimeoutMs);
        QCOMPARE(channel.Position(), channel.Length());
    }

    // Files the program writes itself: a cut that starts inside a frame.
    void cutInsideAFrameOpens_data()
    {
        QTest::addColumn<int>("offset");
        // Only one byte is gone, but the file no longer begins with a whole frame, so the start of
        // the sound has to be searched for.
        QTest::newRow("inside the info frame") << 1;
        QTest::newRow("inside the first sound frame") << 600;
        QTest::newRow("a few frames in") << 5003;
        QTest::newRow("halfway") << 20001;
    }
    void cutInsideAFrameOpens()
    {
        QFETCH(int, offset);
        const QByteArray whole = readAll(fixturePath(cbrTone));
        const QString path = scratch(QStringLiteral("cut-%1.mp3").arg(offset));
        // Drops the first offset bytes and keeps the rest to the end.
        writeFile(path, whole.mid(offset));

        CapturedOutput output;
        cMCI channel;
        open(channel, path);
        // In proportion to the bytes kept, within two frames (52 ms).
        const qint64 expected = 2500 * (whole.size() - offset) / whole.size();
        const qint64 length = number(channel.Length());
        QVERIFY2(
            std::abs(length - expected) <= 52,
            qPrintable(QStringLiteral("length %1, expected about %2").arg(length).arg(expected)));
        playToTheEnd(channel);
        QCOMPARE(channel.Position(), channel.Length());
        QCOMPARE(output.text(), QByteArray());
    }

    // ... and two streams back to back, the first one's info frame announcing only itself.
    void joinedStreamsOpenWithTheirWholeLength_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("CBR then VBR") << cbrTone << vbrSweep;
        QTest::newRow("VBR then CBR") << vbrSweep << cbrTone;
        QTest::newRow("same file twice") << cbrTone << cbrTone;
    }
    void joinedStreamsOpenWithTheirWholeLength()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString path = scratch(QStringLiteral("joined.mp3"));
        // The rows share one file name, so what the row before wrote is removed. In the first row
        // there is nothing to remove, hence no check of the result.
        QFile::remove(path);
        writeFile(path, readAll(fixturePath(first)) + readAll(fixturePath(second)));

        CapturedOutput output;
        cMCI channel;
        open(channel, path);
        // The tone and the sweep give 2500 + 2000 = 4500, so lengths from 4500 to 4580 pass. Three
        // frames of about 26 ms make 78.
        const qint64 expected = mp3Fixture(first).lengthMs() + mp3Fixture(second).lengthMs();
        const qint64 length = number(channel.Length());
        // The second stream's info frame, delay and padding may count: up to three frames.
        QVERIFY2(
            length >= expected && length <= expected + 80,
            qPrintable(QStringLiteral("length %1, expected about %2").arg(length).arg(expected)));
        // Starts 250 ms before the joined end, so playback has to find its way into the second
        // stream.
        playToTheEnd(channel);
        QCOMPARE(channel.Position(), channel.Length());
        QCOMPARE(output.text(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestMp3MediaService)
#include "test_mp3_media_service.moc"
