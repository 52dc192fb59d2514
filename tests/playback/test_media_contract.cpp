/*
 * Sends scripted commands to a MediaService and after each one asks for mode and position, so a
 * row checks the answer and also the state left behind. contractRows() holds the table, built with
 * ok, fails and asks, and rows_data() combines every row with the three kinds of service. rows()
 * makes a new service, puts real paths in place of the placeholders and compares one line of text
 * per step. The steps of a row build on each other, so moving or removing one changes what the
 * later ones must expect.
 */
#include "Mp3Fixtures.h"
#include "SimulatedMediaService.h"
#include "playback/MediaStatus.h"
#include "playback/Mp3MediaService.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>

// What the channel may rely on, as rows of command texts with each answer and the state the
// service is in afterwards. Every row runs against the real service on small MP3 files and
// against the simulated service the player's tests use: where they differ, the simulation is
// wrong. The simulation set to the other answers the channel allows runs the rows too, and may
// leave a row only where a step allows that other answer.
namespace {

// "<a>" and "<b>" in a command stand for two MP3 files, "<missing>" for a file that is not there.
const QString A = QStringLiteral("tone440-cbr128-stereo.mp3"); // 2500 ms
const QString B = QStringLiteral("sweep-vbr-stereo.mp3");      // 2000 ms

// Not a command: time passes until the file has played out.
const QString PlaysOut = QStringLiteral("(plays to the end)");
// A position that depends on how far playback has come: not compared.
const QString TimeTook = QStringLiteral("(wherever time took it)");
const QString Closed; // mode and position of nothing open: both queries fail

// One command, the answer it must get and the state it must leave. The state is compared after
// failures too, which is how a row shows that a refused command changed nothing.
struct ContractStep
{
    QString command;
    MediaStatus status = MediaStatus::Ok;
    QString reply;     // of a query; empty for every other command and for a failure
    QString mode;      // "Status CurrMp3 Mode" afterwards
    QString position;  // "Status CurrMp3 Position" afterwards
    QString otherMode; // another mode the channel allows here, if any
};

// SimulatedOtherAnswers differs from Simulated in one setting: a seek while paused stops playback
// instead of staying paused.
enum class Service
{
    Real,
    Simulated,
    SimulatedOtherAnswers,
};

// The name points to a string literal in contractRows(), so it stays valid after the list is gone.
struct ContractRow
{
    const char* name;
    QList<ContractStep> steps;
};

// For a command that succeeds and is no query. The reply expected is empty, so the service has to
// clear the caller's string even here.
ContractStep ok(const QString& command, const QString& mode, const QString& position)
{
    return {command, MediaStatus::Ok, {}, mode, position, {}};
}

// A failed command must also leave an empty reply. Mode and position are those from before the
// command, since a failure may not change them.
ContractStep fails(const QString& command, MediaStatus status, const QString& mode,
                   const QString& position)
{
    return {command, status, {}, mode, position, {}};
}

// For a query that succeeds; mode and position show that asking changes nothing.
ContractStep asks(const QString& command, const QString& reply, const QString& mode,
                  const QString& position)
{
    return {command, MediaStatus::Ok, reply, mode, position, {}};
}

// The result may still hold a placeholder, which withFiles() replaces just before the command is
// sent.
QString openCommand(const QString& file)
{
    return QStringLiteral("Open \"%1\" Alias CurrMp3").arg(file);
}

// Every row starts on a new service with nothing open, so a row that needs a file opens it first.
// A new row runs against all three kinds of service without further code.
QList<ContractRow> contractRows()
{
    const QString openA = openCommand("<a>");
    // Playing this file from 1800 leaves 200 ms until it has played out, which keeps the row short
    // on the real service.
    const QString openB = openCommand("<b>");
    const QString stopped = QStringLiteral("stopped");
    // Steps that leave the service playing give TimeTook as position, because the real clock runs
    // on between the command and the query.
    const QString playing = QStringLiteral("playing");
    // The one step that allows another mode is the seek to 1700 while paused, where "stopped" is
    // accepted from the simulation set to the other answers.
    const QString paused = QStringLiteral("paused");
    const MediaStatus nothingOpen = MediaStatus::NothingOpen;
    // The limits in the rows follow from the lengths. In the 2500 ms file a seek to 2500 is
    // allowed and 2501 is the first time refused. A range ends at its own end, so "from 500 to
    // 1000" stops at 1000, and the empty range "from 0 to 0" reads playing first and then stops at
    // 0. Where a failure must change nothing, the row seeks to 800 or 1000 beforehand, because a
    // service that fell back to 0 would go unnoticed at 0.
    return {
        {"open and ask",
         {ok(openA, stopped, "0"), ok("Set CurrMp3 time format 0", stopped, "0"),
          asks("Status CurrMp3 Length", "2500", stopped, "0"),
          asks("Status CurrMp3 Mode", stopped, stopped, "0"),
          asks("Status CurrMp3 Position", "0", stopped, "0")}},
        {"nothing open",
         {fails("Status CurrMp3 Mode", nothingOpen, Closed, Closed),
          fails("Status CurrMp3 Length", nothingOpen, Closed, Closed),
          fails("Status CurrMp3 Position", nothingOpen, Closed, Closed),
          fails("Set CurrMp3 time format 0", nothingOpen, Closed, Closed),
          fails("Play CurrMp3 from 0", nothingOpen, Closed, Closed),
          fails("Seek CurrMp3 To 0", nothingOpen, Closed, Closed),
          fails("Pause CurrMp3", nothingOpen, Closed, Closed),
          fails("Resume CurrMp3", nothingOpen, Closed, Closed),
          fails("Stop CurrMp3", nothingOpen, Closed, Closed), ok("Close All", Closed, Closed)}},
        {"volume, with a file open or not",
         {ok("Setaudio CurrMp3 Volume to 300", Closed, Closed),
          fails("Setaudio CurrMp3 Volume to 1001", MediaStatus::OutOfRange, Closed, Closed),
          ok(openA, stopped, "0"), ok("Setaudio CurrMp3 Volume to 0", stopped, "0"),
          ok("Setaudio CurrMp3 Volume to 1000", stopped, "0"),
          fails("Setaudio CurrMp3 Volume to -1", MediaStatus::BadNumber, stopped, "0"),
          fails("Setaudio Other Volume to 10", MediaStatus::UnknownAlias, stopped, "0")}},
        {"keywords and alias in any case",
         {ok("oPEN \"<a>\" aLIAS currmp3", stopped, "0"),
          ok("SET CURRMP3 TIME FORMAT MILLISECONDS", stopped, "0"),
          ok("set currmp3 time format ms", stopped, "0"),
          asks("STATUS currMP3 length", "2500", stopped, "0"),
          ok("seek CURRMP3 to 700", stopped, "700"),
          asks("status currmp3 POSITION", "700", stopped, "700"),
          ok("PLAY currmp3 FROM 100", playing, TimeTook), ok("pause CurrMP3", paused, TimeTook),
          ok("close all", Closed, Closed)}},
        {"seek while paused",
         {ok(openA, stopped, "0"),
          ok("Play CurrMp3 from 0", playing, TimeTook),
          ok("Pause CurrMp3", paused, TimeTook),
          {"Seek CurrMp3 To 1700", MediaStatus::Ok, {}, paused, "1700", stopped},
          asks("Status CurrMp3 Position", "1700", paused, "1700"),
          ok("Resume CurrMp3", playing, TimeTook)}},
        {"seek while stopped",
         {ok(openA, stopped, "0"), ok("Seek CurrMp3 To 1234", stopped, "1234"),
          ok("Play CurrMp3 from 0", playing, TimeTook), ok("Stop CurrMp3", stopped, TimeTook),
          ok("Seek CurrMp3 To 2500", stopped, "2500"), ok("Seek CurrMp3 To 0", stopped, "0")}},
        {"pause and resume act only on their states",
         {ok(openA, stopped, "0"), ok("Pause CurrMp3", stopped, "0"),
          ok("Resume CurrMp3", stopped, "0"), ok("Play CurrMp3 from 500", playing, TimeTook),
          ok("Resume CurrMp3", playing, TimeTook), ok("Stop CurrMp3", stopped, TimeTook),
          ok("Resume CurrMp3", stopped, TimeTook)}},
        {"play while paused plays from there",
         {ok(openA, stopped, "0"), ok("Play CurrMp3 from 0", playing, TimeTook),
          ok("Pause CurrMp3", paused, TimeTook), ok("Play CurrMp3 from 2000", playing, TimeTook)}},
        {"times beyond the end change nothing",
         {ok(openA, stopped, "0"), ok("Seek CurrMp3 To 800", stopped, "800"),
          fails("Seek CurrMp3 To 2501", MediaStatus::OutOfRange, stopped, "800"),
          fails("Play CurrMp3 from 2501", MediaStatus::OutOfRange, stopped, "800"),
          fails("Play CurrMp3 from 99999999", MediaStatus::OutOfRange, stopped, "800")}},
        {"a failed seek leaves playback running",
         {ok(openA, stopped, "0"), ok("Play CurrMp3 from 0", playing, TimeTook),
          fails("Seek CurrMp3 To 2501", MediaStatus::OutOfRange, playing, TimeTook)}},
        {"played out",
         {ok(openB, stopped, "0"), ok("Play CurrMp3 from 1800", playing, TimeTook),
          ok(PlaysOut, stopped, "2000"), asks("Status CurrMp3 Length", "2000", stopped, "2000"),
          ok("Play CurrMp3 from 0", playing, TimeTook)}},
        {"a range played with an end stops there",
         {ok(openA, stopped, "0"), ok("Play CurrMp3 from 500 to 1000", playing, TimeTook),
          ok(PlaysOut, stopped, "1000"), ok("Play CurrMp3 from 2000", playing, TimeTook),
          ok(PlaysOut, stopped, "2500"), ok("Play CurrMp3 from 0 to 0", playing, TimeTook),
          ok(PlaysOut, stopped, "0")}},
        {"a range not within the file changes nothing",
         {ok(openA, stopped, "0"), ok("Seek CurrMp3 To 800", stopped, "800"),
          fails("Play CurrMp3 from 500 to 2501", MediaStatus::OutOfRange, stopped, "800"),
          fails("Play CurrMp3 from 1000 to 500", MediaStatus::OutOfRange, stopped, "800"),
          fails("Play CurrMp3 from 500 to", MediaStatus::UnknownCommand, stopped, "800"),
          fails("Play CurrMp3 from 500 to -1", MediaStatus::BadNumber, stopped, "800")}},
        {"one file at a time",
         {ok(openA, stopped, "0"), fails(openB, MediaStatus::AliasInUse, stopped, "0"),
          asks("Status CurrMp3 Length", "2500", stopped, "0"), ok("Close All", Closed, Closed),
          ok(openB, stopped, "0"), asks("Status CurrMp3 Length", "2000", stopped, "0")}},
        {"files that do not open",
         {fails(openCommand("<missing>"), MediaStatus::FileNotFound, Closed, Closed),
          fails(openCommand(""), MediaStatus::FileNotFound, Closed, Closed),
          fails("Status CurrMp3 Mode", nothingOpen, Closed, Closed)}},
        {"close while playing",
         {ok(openA, stopped, "0"), ok("Play CurrMp3 from 0", playing, TimeTook),
          ok("Close All", Closed, Closed), ok("Close All", Closed, Closed)}},
        {"texts that are no commands",
         {ok(openA, stopped, "0"), ok("Seek CurrMp3 To 1000", stopped, "1000"),
          fails("Jump CurrMp3 to 5", MediaStatus::UnknownCommand, stopped, "1000"),
          fails("", MediaStatus::UnknownCommand, stopped, "1000"),
          fails("Play CurrMp3 from", MediaStatus::UnknownCommand, stopped, "1000"),
          fails("Pause CurrMp3 now", MediaStatus::UnknownCommand, stopped, "1000"),
          fails("Status CurrMp3 Volume", MediaStatus::UnknownCommand, stopped, "1000"),
          fails("Play Song from 0", MediaStatus::UnknownAlias, stopped, "1000"),
          fails("Open \"<b>\" Alias Song", MediaStatus::UnknownAlias, stopped, "1000"),
          fails("Play CurrMp3 from 1E+07", MediaStatus::BadNumber, stopped, "1000"),
          fails("Seek CurrMp3 To 1.5", MediaStatus::BadNumber, stopped, "1000"),
          fails("Set CurrMp3 time format frames", MediaStatus::UnsupportedTimeFormat, stopped,
                "1000")}},
    };
}

// Puts the four values into one text, so a single comparison covers them and a failure shows them
// side by side. The last three go into one arg() call, which fills them in together; a percent
// sign in a reply is then not taken for a placeholder.
QString describe(quint32 status, const QString& reply, const QString& mode, const QString& position)
{
    return QStringLiteral("status %1, reply \"%2\", then mode \"%3\", position \"%4\"")
        .arg(status)
        .arg(reply, mode, position);
}

} // namespace

// Both types are columns of the data table, and QTest can carry them only when they are known to
// the meta-type system.
Q_DECLARE_METATYPE(Service)
Q_DECLARE_METATYPE(QList<ContractStep>)

class TestMediaContract : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Takes the command by value, as replace() changes the string in place and the step must keep
    // its own text. The file "missing.mp3" is not created in m_dir, so that path leads nowhere.
    QString withFiles(QString command) const
    {
        return command.replace("<a>", fixturePath(A))
            .replace("<b>", fixturePath(B))
            .replace("<missing>", m_dir.filePath("missing.mp3"));
    }

    // Gives each row a service of its own, which the caller owns.
    static std::unique_ptr<MediaService> makeService(Service kind)
    {
        if (kind == Service::Real)
            return std::make_unique<Mp3MediaService>();
        auto simulated = std::make_unique<SimulatedMediaService>();
        // The simulated service is told which files exist and how long they are. The missing file
        // is not added, so opening it has to fail there as on disk.
        for (const QString& name : {A, B})
            simulated->addFile(fixturePath(name), mp3Fixture(name).lengthMs());
        if (kind == Service::SimulatedOtherAnswers)
            simulated->setSeekWhilePaused(SimulatedMediaService::SeekWhilePaused::Stops);
        return simulated;
    }

    // Brings the service to the state after the last sound. With the simulation this takes no
    // time; with the real service it waits for the clock.
    static void letItPlayOut(Service kind, MediaService& service)
    {
        if (kind != Service::Real) {
            // The cast holds because makeService() builds a SimulatedMediaService for both kinds
            // other than Real.
            auto& simulated = static_cast<SimulatedMediaService&>(service);
            // Far beyond the end of the file or range. The step then expects the position of that
            // end, for example 1000 after "from 500 to 1000", and not this number.
            simulated.setPosition(std::numeric_limits<qint64>::max());
            return;
        }
        // The comma expression asks again on each try and then compares, so mode is fresh every
        // time. On a timeout the macro leaves just this function; rows() goes on and reports the
        // state it finds.
        QString mode;
        QTRY_VERIFY_WITH_TIMEOUT(
            (service.execute("Status CurrMp3 Mode", &mode), mode == u"stopped"), 3000);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void rows_data()
    {
        QTest::addColumn<Service>("kind");
        QTest::addColumn<QList<ContractStep>>("steps");
        const std::pair<Service, const char*> services[] = {
            {Service::Real, "real"},
            {Service::Simulated, "simulated"},
            {Service::SimulatedOtherAnswers, "simulated, other answers"}};
        // A row named "played out" gives the tests "real: played out", "simulated: played out" and
        // "simulated, other answers: played out", so a failure names the service at once.
        for (const ContractRow& row : contractRows())
            for (const auto& [kind, label] : services)
                QTest::addRow("%s: %s", label, row.name) << kind << row.steps;
    }

    void rows()
    {
        QFETCH(Service, kind);
        QFETCH(QList<ContractStep>, steps);
        const std::unique_ptr<MediaService> service = makeService(kind);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const ContractStep& step = steps[i];
            // Filled beforehand, so a service that leaves the string alone instead of clearing it
            // fails the comparison.
            QString reply = QStringLiteral("left over");
            quint32 status = 0;
            if (step.command == PlaysOut) {
                letItPlayOut(kind, *service);
                // Letting time pass is no command and gives no answer, so the reply is cleared and
                // the status stays 0, as the ok() step expects.
                reply.clear();
            } else {
                status = service->execute(withFiles(step.command), &reply);
            }
            QString mode;
            QString position;
            // The statuses of these two queries are not looked at. With nothing open they fail and
            // both strings are empty, which is what Closed stands for.
            service->execute("Status CurrMp3 Mode", &mode);
            service->execute("Status CurrMp3 Position", &position);

            // True only when the step allows another mode and the service really gave it. A mode
            // that is neither the usual nor the allowed one still fails below.
            const bool otherAnswer = kind == Service::SimulatedOtherAnswers &&
                                     !step.otherMode.isEmpty() && mode == step.otherMode;
            // Where the position is not to be compared, the actual one is taken as expected, so
            // that part of the text always matches.
            const QString expectedPosition =
                step.position == TimeTook || otherAnswer ? position : step.position;
            // When the seek to 1700 while paused is answered with "stopped", that mode is expected
            // here in place of "paused". Status and reply are compared in either case.
            const QString expected = describe(statusCode(step.status), step.reply,
                                              otherAnswer ? mode : step.mode, expectedPosition);
            const QString actual = describe(status, reply, mode, position);
            // Steps count from 1 in the message.
            QVERIFY2(actual == expected,
                     qPrintable(QStringLiteral("step %1, \"%2\":\n   got      %3\n   expected %4")
                                    .arg(i + 1)
                                    .arg(step.command, actual, expected)));
            // The rest of the row follows the answer the service did not give.
            if (otherAnswer)
                return;
        }
        // Reached only when no step took the other answer. If the row allows one, the setting had
        // no effect, and the run would have repeated the plain simulation without anyone noticing.
        if (kind == Service::SimulatedOtherAnswers) {
            const bool rowAllowsOtherAnswer = std::any_of(
                steps.begin(), steps.end(), [](const auto& s) { return !s.otherMode.isEmpty(); });
            QVERIFY2(!rowAllowsOtherAnswer, "the simulation did not give the other answer");
        }
    }
};

QTEST_GUILESS_MAIN(TestMediaContract)
#include "test_media_contract.moc"
