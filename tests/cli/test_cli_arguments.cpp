/*
 * Feeds whole command lines to parseCommandLine and checks what comes back: either a filled
 * request with an empty error, or one exact error text. No job is run and no file is opened, so
 * the names in the rows need not exist. Most slots come in pairs, where the _data slot fills a
 * table and Qt Test runs its partner once for each row. The last two slots check the help and
 * version texts, which must keep in step with the forms the parser accepts.
 */
#include "cli/CliArguments.h"
#include "cli/CliUsage.h"
#include "surgery/PartNames.h"

#include <QTest>

// Table columns hold their values as QVariant, which needs these enums known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(CliCommand)
Q_DECLARE_METATYPE(JoinPlace)
Q_DECLARE_METATYPE(DivideMode)

namespace {

// Splits at blanks only and knows no quoting, so a quote mark would stay in the word and an empty
// argument cannot be written. Rows that need a blank inside one argument build their QStringList
// by hand.
QStringList words(const char* line)
{
    return QString(line).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// The command line as a shell user writes it: what each form asks for, and the one line that
// says what is wrong with one that cannot run.
class TestCliArguments : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("snap");
        // Times come out in seconds: 1:20.5 is 60 + 20.5, so 80.5.
        QTest::newRow("options after the names")
            << words("cut in.mp3 out.mp3 --from 75 --to 1:20.5") << 75.0 << 80.5 << false << false;
        QTest::newRow("options first")
            << words("cut --from 1 --to 2 in.mp3 out.mp3") << 1.0 << 2.0 << false << false;
        // The value may follow an equals sign or stand as the next word, and the order of --from
        // and --to does not matter. 0:02 gives 2.
        QTest::newRow("options between, with =")
            << words("cut in.mp3 --to=0:02 --from=0.5 out.mp3") << 0.5 << 2.0 << false << false;
        // A flag may come even before the command, so the command is the first word that is not an
        // option, not simply the first word.
        QTest::newRow("quiet") << words("-q cut in.mp3 out.mp3 --from 1 --to 2") << 1.0 << 2.0
                               << true << false;
        QTest::newRow("quiet, long")
            << words("cut in.mp3 out.mp3 --from 1 --to 2 --quiet") << 1.0 << 2.0 << true << false;
        QTest::newRow("snapped") << words("cut in.mp3 --snap out.mp3 --from 1 --to 2") << 1.0 << 2.0
                                 << false << true;
    }
    void cuts()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        // The error is compared first: if a row fails to parse, the report shows the parser's own
        // message rather than a puzzling difference in a field.
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.command, CliCommand::Cut);
        QCOMPARE(parsed.request.first, QString("in.mp3"));
        QCOMPARE(parsed.request.second, QString("out.mp3"));
        // QTEST compares with the named column of the current row, which saves fetching each
        // expected value into a variable.
        QTEST(parsed.request.from, "from");
        QTEST(parsed.request.to, "to");
        QTEST(parsed.request.quiet, "quiet");
        QTEST(parsed.request.snap, "snap");
    }

    // --replace may stand anywhere, for every job; without it nothing is replaced without the
    // trash.
    void replaceIsAFlagOfEveryJob_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("replace");
        // This row fixes the default: a request replaces only when told to.
        QTest::newRow("cut, not given") << words("cut in.mp3 out.mp3 --from 1 --to 2") << false;
        QTest::newRow("cut, last") << words("cut in.mp3 out.mp3 --from 1 --to 2 --replace") << true;
        QTest::newRow("divide, first") << words("--replace divide in.mp3 parts --parts 3") << true;
        QTest::newRow("join, between") << words("join a.mp3 --replace b.mp3 --at end") << true;
    }
    void replaceIsAFlagOfEveryJob()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.error, QString());
        QTEST(parsed.request.replace, "replace");
    }

    void namesThatLookLikeOptions()
    {
        // After the bare -- everything is a name. The first --parts takes 3 as its value, while
        // the second one, beyond the --, becomes the second name and must not count as an option
        // given twice.
        const ParsedCommandLine parsed =
            parseCommandLine({"divide", "--parts", "3", "--", "-in.mp3", "--parts"});
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.first, QString("-in.mp3"));
        QCOMPARE(parsed.request.second, QString("--parts"));
        QCOMPARE(parsed.request.parts, 3);
    }

    void namesKeepBlanksAndLetters()
    {
        // The arguments are passed as a ready list because the shell has already done its
        // splitting. The parser must leave a blank, a letter outside ASCII and literal quote marks
        // as they are.
        const ParsedCommandLine parsed = parseCommandLine(
            {"join", QString::fromUtf8("Bücher/a b.mp3"), "\"q\".mp3", "--at", "end"});
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.first, QString::fromUtf8("Bücher/a b.mp3"));
        QCOMPARE(parsed.request.second, QString("\"q\".mp3"));
    }

    void divides_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("parts");
        // The smallest and largest counts allowed, 1 and 32767, are both in this table; the first
        // values beyond them, 0 and 32768, are among the usage errors.
        QTest::newRow("one part") << words("divide in.mp3 parts --parts 1") << 1;
        QTest::newRow("twelve") << words("divide --parts=12 in.mp3 parts") << 12;
        // Leading zeros are accepted and change nothing: 007 is 7.
        QTest::newRow("zero padded") << words("divide in.mp3 parts --parts 007") << 7;
        QTest::newRow("most parts") << words("divide in.mp3 parts --parts 32767") << 32767;
    }
    void divides()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.command, CliCommand::Divide);
        QCOMPARE(parsed.request.first, QString("in.mp3"));
        QCOMPARE(parsed.request.second, QString("parts"));
        QTEST(parsed.request.parts, "parts");
        // From here on the checks are for what a plain --parts leaves alone: tags are written, no
        // name pattern is set and no search for a pause is asked for.
        QCOMPARE(parsed.request.divideMode, DivideMode::EqualParts);
        QCOMPARE(parsed.request.tagParts, true);
        // The way of the divide names its parts.
        QCOMPARE(parsed.request.partName, QString());
        QCOMPARE(parsed.request.nearPause, std::optional<double>());
    }

    // Each way to divide, and the options that go with it, as one text: the mode, then
    // length, pause length, level, shortest part, cue sheet, search for a pause, tags, name.
    void dividesEachWay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request");
        // 1:30 gives 90. The pause settings 1, -40 and 0 are the defaults and appear even where
        // the mode does not use them. The text ends in a blank because the name after it is empty.
        QTest::newRow("by length") << words("divide in.mp3 parts --length 1:30")
                                   << "length 90 | 1 -40 0 |  | none | tags ";
        // The length reads 0 in every mode but --length, so a value left in the wrong field would
        // show here.
        QTest::newRow("at pauses, defaults")
            << words("divide in.mp3 parts --at-pauses") << "pauses 0 | 1 -40 0 |  | none | tags ";
        // The shortest part is a time like the others, so 1:00 gives 60, while the level is a
        // plain number with a sign and a fraction.
        QTest::newRow("at pauses, every option")
            << words("divide --at-pauses --min-pause 0.5 --level=-35.5 --min-part 1:00 in parts")
            << "pauses 0 | 0.5 -35.5 60 |  | none | tags ";
        QTest::newRow("a cue sheet") << words("divide in.mp3 parts --cue book.cue")
                                     << "cue 0 | 1 -40 0 | book.cue | none | tags ";
        // The level stands as a word of its own here: a value that begins with a dash is still
        // taken as the value of the option before it.
        QTest::newRow("parts moved near pauses, a level")
            << words("divide in.mp3 parts --parts 4 --near-pause 30 --level -50")
            << "parts 0 | 1 -50 0 |  | 30 | tags ";
        // The pause length may be set without --at-pauses, since the search near each cut uses it
        // too. 0:45 gives 45.
        QTest::newRow("a length moved near pauses")
            << words("divide in.mp3 parts --length 600 --near-pause 0:45 --min-pause 2")
            << "length 600 | 2 -40 0 |  | 45 | tags ";
        // Written as a list because the pattern holds a blank, which words would split into two
        // arguments.
        QTest::newRow("named, without tags")
            << QStringList{"divide", "in.mp3", "parts",          "--parts",
                           "2",      "--name", "Chapter %n.mp3", "--no-tags"}
            << "parts 0 | 1 -40 0 |  | none | no tags Chapter %n.mp3";
        QTest::newRow("named by title and artist")
            << QStringList{"divide", "in.mp3", "parts", "--cue", "a.cue", "--name", "%a - %t.mp3"}
            << "cue 0 | 1 -40 0 | a.cue | none | tags %a - %t.mp3";
        // The parser hands the pattern on unchanged, with %02n still in it; nothing is filled in
        // at this stage.
        QTest::newRow("named by padded number and title")
            << QStringList{"divide", "in.mp3", "parts", "--cue", "a.cue", "--name", "%02n. %t.mp3"}
            << "cue 0 | 1 -40 0 | a.cue | none | tags %02n. %t.mp3";
    }
    void dividesEachWay()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.error, QString());
        const CliRequest& request = parsed.request;
        QCOMPARE(request.command, CliCommand::Divide);
        // Any mode other than the three named here reads as "cue", so a new mode needs its own
        // branch before its rows can mean anything.
        const QString mode = request.divideMode == DivideMode::EqualParts ? "parts"
                             : request.divideMode == DivideMode::Length   ? "length"
                             : request.divideMode == DivideMode::AtPauses ? "pauses"
                                                                          : "cue";
        // Each single arg call fills the lowest marker left, so the first five go in order. The
        // last four texts go in with one call, which does not look again at what it has inserted:
        // a pattern such as %02n stays as it is and is not taken for a marker. Whole numbers print
        // without a fraction, 90.0 as 90.
        QTEST(QString("%1 %2 | %3 %4 %5 | %6 | %7 | %8 %9")
                  .arg(mode)
                  .arg(request.length)
                  .arg(request.pauses.minPauseSeconds)
                  .arg(request.pauses.levelDb)
                  .arg(request.pauses.minPartSeconds)
                  .arg(request.cueSheet,
                       request.nearPause ? QString::number(*request.nearPause) : "none",
                       request.tagParts ? "tags" : "no tags", request.partName),
              "request");
    }

    void joins_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<JoinPlace>("place");
        QTest::addColumn<double>("at");
        // With a place given by word the time stays 0, so only the place tells a join at the start
        // from one at a time.
        QTest::newRow("start") << words("join a.mp3 b.mp3 --at start") << JoinPlace::Start << 0.0;
        QTest::newRow("end") << words("join a.mp3 b.mp3 --at=end") << JoinPlace::End << 0.0;
        QTest::newRow("seconds") << words("join --at 90 a.mp3 b.mp3") << JoinPlace::Time << 90.0;
        // 1:30.25 is 90 + 0.25 seconds.
        QTest::newRow("minutes and seconds")
            << words("join a.mp3 b.mp3 --at 1:30.25") << JoinPlace::Time << 90.25;
        // A typed 0 stays a time and is not turned into the start, although both rows carry 0.0.
        QTest::newRow("zero") << words("join a.mp3 b.mp3 --at 0") << JoinPlace::Time << 0.0;
    }
    void joins()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.command, CliCommand::Join);
        QCOMPARE(parsed.request.first, QString("a.mp3"));
        QCOMPARE(parsed.request.second, QString("b.mp3"));
        QTEST(parsed.request.place, "place");
        QTEST(parsed.request.at, "at");
    }

    void helpAndVersionWin_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CliCommand>("command");
        QTest::newRow("help") << words("--help") << CliCommand::Help;
        QTest::newRow("short help") << words("-h") << CliCommand::Help;
        QTest::newRow("help of a job") << words("cut --help") << CliCommand::Help;
        // Help is given even where the rest of the line could not run, here an unknown command and
        // in the next row a time that cannot be read. Someone who got the line wrong is the one
        // who needs it.
        QTest::newRow("help beside a wrong command")
            << words("frobnicate --help") << CliCommand::Help;
        QTest::newRow("help beside a bad time") << words("cut a b --from x -h") << CliCommand::Help;
        // Of the two, help wins although --version stands first.
        QTest::newRow("help before version") << words("--version --help") << CliCommand::Help;
        QTest::newRow("version") << words("--version") << CliCommand::Version;
        QTest::newRow("version beside a job")
            << words("divide a b --version") << CliCommand::Version;
    }
    void helpAndVersionWin()
    {
        QFETCH(QStringList, arguments);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        // No error may be reported beside the command, or the mistakes in these rows would hide
        // the help.
        QCOMPARE(parsed.error, QString());
        QTEST(parsed.request.command, "command");
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // The tail shared by every complaint about a time. The rows add it to the part that names
        // the option and quotes the text given.
        const QString times = "give seconds (75, 75.5), minutes and seconds (1:15, 1:15.5) or "
                              "hours, minutes and seconds (1:02:03.5)";
        QTest::newRow("nothing") << QStringList() << "no command given";
        // A flag does not count as a command, so this line is as empty as the one above.
        QTest::newRow("only options") << words("--quiet") << "no command given";
        QTest::newRow("unknown command")
            << words("split a.mp3 dir --parts 2") << "unknown command \"split\"";
        // Commands are matched with their case, and the message repeats the word as it was typed.
        QTest::newRow("command in capitals")
            << words("CUT a b --from 1 --to 2") << "unknown command \"CUT\"";
        QTest::newRow("unknown option")
            << words("cut a b --from 1 --to 2 --fast") << "unknown option \"--fast\"";
        // Only the option's name is quoted; the equals sign and the value are left out.
        QTest::newRow("unknown option with a value")
            << words("cut a b --speed=2") << "unknown option \"--speed\"";
        // Nothing follows --from, so there is no word to take as its value.
        QTest::newRow("option without its value")
            << words("cut a b --to 2 --from") << "--from needs a value";
        // A repeated option is refused rather than letting the last one win. --range is the
        // exception, as rangesAccumulate shows.
        QTest::newRow("option given twice")
            << words("cut a b --from 1 --from 2 --to 3") << "--from is given twice";
        // The option is known but belongs to divide, so the message differs from that for an
        // unknown one.
        QTest::newRow("option of another job")
            << words("cut a b --from 1 --to 2 --parts 3") << "cut takes no --parts";
        QTest::newRow("cut without --to") << words("cut a b --from 1") << "cut needs --to";
        QTest::newRow("a snap with a value")
            << words("cut a b --from 1 --to 2 --snap=1") << "--snap takes no value";
        QTest::newRow("a snapped divide")
            << words("divide a b --parts 2 --snap") << "divide takes no --snap";
        // No mode at all says "exactly one", and two modes at once say "only one", so each mistake
        // has its own text.
        QTest::newRow("divide without a mode")
            << words("divide a b")
            << "divide takes exactly one of --parts, --length, --at-pauses and --cue";
        QTest::newRow("divide with two modes")
            << words("divide a b --parts 2 --at-pauses")
            << "divide takes only one of --parts, --length, --at-pauses and --cue";
        // The shortest part goes with --at-pauses alone, while the level and the pause length
        // below are also allowed with --near-pause. The two kinds of message must name the right
        // partners.
        QTest::newRow("a shortest part without pauses")
            << words("divide a b --length 60 --min-part 30") << "--min-part goes with --at-pauses";
        QTest::newRow("a search for pauses beside a cue sheet")
            << words("divide a b --cue c.cue --near-pause 30")
            << "--near-pause goes with --parts or --length";
        QTest::newRow("a level without pauses") << words("divide a b --parts 3 --level -40")
                                                << "--level goes with --at-pauses or --near-pause";
        QTest::newRow("a pause length without pauses")
            << words("divide a b --parts 3 --min-pause 2")
            << "--min-pause goes with --at-pauses or --near-pause";
        QTest::newRow("a level that is no number")
            << words("divide a b --at-pauses --level loud")
            << "--level \"loud\" is not a level: give decibels, such as -40";
        // The whole value must be a number. Reading -40 and dropping the dB would hide a mistake.
        QTest::newRow("a level with a unit")
            << words("divide a b --at-pauses --level -40dB")
            << "--level \"-40dB\" is not a level: give decibels, such as -40";
        QTest::newRow("a length that is no time")
            << words("divide a b --length 1h") << "--length \"1h\" is not a time: " + times;
        // The -5 is taken as the value of --near-pause and then refused as a time, so the
        // complaint is about the time and not about an unknown option.
        QTest::newRow("a search that is no time") << words("divide a b --parts 2 --near-pause -5")
                                                  << "--near-pause \"-5\" is not a time: " + times;
        // An empty value after the equals sign still counts as giving --cue, so the message asks
        // for the name and not for a mode.
        QTest::newRow("an empty cue sheet name")
            << words("divide a b --cue=") << "--cue needs the name of a cue sheet";
        // A pattern without %n or %t would give every part the same name.
        QTest::newRow("a name without the number")
            << words("divide a b --parts 2 --name part.mp3")
            << "--name \"part.mp3\" needs %n (the part's number) or %t (its title)";
        // The artist does not tell the parts apart, so %a is allowed in a pattern but is not
        // enough alone.
        QTest::newRow("a name of the artist alone")
            << words("divide a b --parts 2 --name %a.mp3")
            << "--name \"%a.mp3\" needs %n (the part's number) or %t (its title)";
        // A slash is refused even where the pattern has all the fields it needs, so the parts stay
        // in the folder named on the line.
        QTest::newRow("a name in a folder of the title")
            << words("divide a b --parts 2 --name %t/%n.mp3")
            << "--name \"%t/%n.mp3\" must be a file name, without \"/\"";
        QTest::newRow("a name in another folder")
            << words("divide a b --parts 2 --name ../%n.mp3")
            << "--name \"../%n.mp3\" must be a file name, without \"/\"";
        QTest::newRow("a flag with a value")
            << words("divide a b --at-pauses=yes") << "--at-pauses takes no value";
        QTest::newRow("a divide's flag given to a cut")
            << words("cut a b --from 1 --to 2 --no-tags") << "cut takes no --no-tags";
        QTest::newRow("join without --at") << words("join a b") << "join needs --at";
        // The message names both files in the command's own terms and counts what was given, here
        // 1 of 2.
        QTest::newRow("one name") << words("cut a --from 1 --to 2")
                                  << "cut takes two names, IN.mp3 and OUT.mp3; 1 given";
        QTest::newRow("three names") << words("divide a b c --parts 2")
                                     << "divide takes two names, IN.mp3 and FOLDER; 3 given";
        QTest::newRow("no names") << words("join --at end")
                                  << "join takes two names, FILE1.mp3 and FILE2.mp3; 0 given";
        QTest::newRow("a word for a time")
            << words("cut a b --from abc --to 2") << "--from \"abc\" is not a time: " + times;
        QTest::newRow("a negative time")
            << words("cut a b --from 1 --to=-2") << "--to \"-2\" is not a time: " + times;
        // Once minutes are written, the seconds must stay below 60. A bare 75 is fine, as the
        // first row of cuts_data shows.
        QTest::newRow("seconds beyond 59")
            << words("cut a b --from 1:75 --to 2:00") << "--from \"1:75\" is not a time: " + times;
        QTest::newRow("an empty time")
            << words("cut a b --from= --to 2") << "--from \"\" is not a time: " + times;
        // The two are compared as seconds and not as text: 1:10 is 70, which lies after 65.
        QTest::newRow("an end before the start")
            << words("cut a b --from 1:10 --to 65") << "--to must come after --from";
        // 65 and 1:05 are the same moment, and a cut of no length is refused too.
        QTest::newRow("an empty range")
            << words("cut a b --from 65 --to 1:05") << "--to must come after --from";
        // Every bad count gets the same message with the limits in it, whether it is a word, a
        // fraction, out of range or too long to read.
        QTest::newRow("a word for a count")
            << words("divide a b --parts two")
            << "--parts \"two\" is not a number of parts: give a whole number from 1 to 32767";
        QTest::newRow("no parts")
            << words("divide a b --parts 0")
            << "--parts \"0\" is not a number of parts: give a whole number from 1 to 32767";
        QTest::newRow("a fraction of parts")
            << words("divide a b --parts 2.5")
            << "--parts \"2.5\" is not a number of parts: give a whole number from 1 to 32767";
        QTest::newRow("a negative count")
            << words("divide a b --parts=-3")
            << "--parts \"-3\" is not a number of parts: give a whole number from 1 to 32767";
        // One more than the most allowed.
        QTest::newRow("more parts than can be")
            << words("divide a b --parts 32768")
            << "--parts \"32768\" is not a number of parts: give a whole number from 1 to 32767";
        // Twenty nines do not fit in 64 bits, so this must fail as a number and not wrap round to
        // some count that looks valid.
        QTest::newRow("a count beyond any integer")
            << words("divide a b --parts 99999999999999999999")
            << "--parts \"99999999999999999999\" is not a number of parts: give a whole number "
               "from 1 to 32767";
        QTest::newRow("a place that is no time")
            << words("join a b --at middle")
            << "--at \"middle\" is neither start, end nor a time: " + times;
        // The words start and end are matched with their case, so END is tried as a time and
        // fails.
        QTest::newRow("a place in capitals")
            << words("join a b --at END")
            << "--at \"END\" is neither start, end nor a time: " + times;
        QTest::newRow("a range of another job")
            << words("cut a b --from 1 --to 2 --range 1-2") << "cut takes no --range";
        // --range takes the single word 1, and the -2 left over looks like an option. A range has
        // to be written without blanks.
        QTest::newRow("a range with a blank")
            << words("remove a b --range 1 -2") << "unknown option \"-2\"";
        // A second dash makes the range unclear, so it is refused instead of using the first two
        // times.
        QTest::newRow("a range of three times")
            << words("remove a b --range 1-2-3")
            << "--range \"1-2-3\" is not a range FROM-TO: for each time, " + times;
        QTest::newRow("a label list without a name") << QStringList{"remove", "a", "b", "--ranges="}
                                                     << "--ranges needs the name of a label list";
        // restore works on one file, so its message speaks of one name where the other commands
        // ask for two.
        QTest::newRow("restore of two files")
            << words("restore a b") << "restore takes one name, FILE; 2 given";
        QTest::newRow("restore with a range")
            << words("restore a --range 1-2") << "restore takes no --range";
    }

    // Every --range counts, in the order given, beside a label list.
    void rangesAccumulate()
    {
        // Both ways of giving a value are mixed on purpose, and the later range lies earlier in
        // the file: 60 to 90.5 comes first and 5 to 6 second. The parser keeps them as typed,
        // without sorting or joining them.
        const ParsedCommandLine parsed =
            parseCommandLine(words("remove in.mp3 out.mp3 --range 1:00-1:30.5 --ranges=cuts.txt "
                                   "--range=5-6 --snap"));
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.request.command, CliCommand::Remove);
        QCOMPARE(parsed.request.ranges.size(), size_t(2));
        QCOMPARE(parsed.request.ranges[0].from, 60.0);
        QCOMPARE(parsed.request.ranges[0].to, 90.5);
        QCOMPARE(parsed.request.ranges[1].from, 5.0);
        QCOMPARE(parsed.request.ranges[1].to, 6.0);
        // The label list is only noted by name here; its ranges are not among the two counted
        // above.
        QCOMPARE(parsed.request.rangesFile, "cuts.txt");
        QVERIFY(parsed.request.snap);
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        // Only the error is compared, since a request that failed to parse has no fields worth
        // relying on. The text must match to the letter, so a change of wording in the parser
        // needs the same change in the table.
        QTEST(parseCommandLine(arguments).error, "error");
    }

    void usageShowsEveryForm()
    {
        const QStringList lines = usageText().split(u'\n');
        // Only the first ten lines are fixed, so the explanations below them may change freely.
        // Neighbouring string literals without a comma between them form one line of the help; a
        // comma starts the next.
        QCOMPARE(lines.mid(0, 10),
                 (QStringList{
                     "Usage: varnosk-cli cut IN.mp3 OUT.mp3 --from TIME --to TIME [--snap]",
                     "                  [--keep-frames]",
                     "       varnosk-cli divide IN.mp3 FOLDER --parts N | --length TIME | "
                     "--cue FILE",
                     "                  | --at-pauses [--min-pause TIME] [--level DB] "
                     "[--min-part TIME]",
                     "                  [--keep-frames]",
                     "       varnosk-cli join FILE1.mp3 FILE2.mp3 --at start|end|TIME",
                     "       varnosk-cli remove IN.mp3 OUT.mp3 --range FROM-TO [--range "
                     "FROM-TO ...]",
                     "                  [--ranges FILE] [--snap]",
                     "       varnosk-cli restore FILE", "       varnosk-cli --help | --version"}));
        QVERIFY(usageText().endsWith(u'\n'));
        // The version is a string literal set by the build and joined to the text at compile time,
        // so it is not repeated here.
        QCOMPARE(versionText(), QString("varnosk-cli " VARNOSK_VERSION "\n"));
    }

    // The pattern a cue sheet's parts are named by unless --name says otherwise.
    void usageNamesTheCueSheetsPattern()
    {
        // Built from the same constant that names the parts, so the help cannot go on showing an
        // old pattern after the constant changes.
        QVERIFY(usageText().contains("with --cue, \"" + AlbumPartName + "\""));
    }
};

// Makes a main with no GUI application, so the test runs without a display. The moc include has to
// follow the class because Q_OBJECT is used in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCliArguments)
#include "test_cli_arguments.moc"
