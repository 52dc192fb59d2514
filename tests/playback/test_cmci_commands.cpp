/*
 * Checks the command texts cMCI sends and what it makes of the answers. Each test puts a
 * RecordingMediaService under the channel, sets replies, statuses or error texts on it where the
 * test needs them, calls the channel and then compares the recorded commands or the returned text.
 * The statuses and replies are keyed by the exact command text, so a changed spelling in cMCI also
 * means changing these keys.
 */
#include "RecordingMediaService.h"
#include "playback/ScopedChannel.h"
#include "playback/cMCI.h"

#include <QTest>
#include <functional>
#include <stdexcept>

using Operation = std::function<void(cMCI&)>;
// Lets a call on the channel be a column of the data table, next to the texts it must send.
Q_DECLARE_METATYPE(Operation)

namespace {

QString blanks(qsizetype count)
{
    return QString(count, u' ');
}

// The text must not be longer than the width; rows with longer text write out their expected value
// instead. For "stopped" and 255 it adds 248 blanks.
QString padded(const QString& text, qsizetype width)
{
    return text + blanks(width - text.size());
}

} // namespace

class TestCmciCommands : public QObject
{
    Q_OBJECT

private slots:
    void sendsExactCommandTexts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("expected");

        const QString song = QStringLiteral("/music/song.mp3");
        // The typed parameters turn a lambda into an Operation and a braced list into a
        // QStringList, so the values match the column types that QFETCH asks for later.
        auto row = [](const char* name, const QString& file, Operation op, QStringList sent) {
            QTest::newRow(name) << file << op << sent;
        };
        row("open", song, [](cMCI& m) { m.OpenMCI(); },
            {"Open \"/music/song.mp3\" Alias CurrMp3", "Set CurrMp3 time format 0"});
        row("open path with blanks", QStringLiteral("/my music/a b.mp3"),
            [](cMCI& m) { m.OpenMCI(); },
            {"Open \"/my music/a b.mp3\" Alias CurrMp3", "Set CurrMp3 time format 0"});
        row("open non-ASCII path", QStringLiteral("/música/Öl über.mp3"),
            [](cMCI& m) { m.OpenMCI(); },
            {QStringLiteral("Open \"/música/Öl über.mp3\" Alias CurrMp3"),
             "Set CurrMp3 time format 0"});
        // A name set to empty text is stored as two quotes and so is still sent, unlike the name
        // of a new channel, which was never set; see newChannelHasEmptyNameAndOpensNothing.
        row("open file set to empty text", QString(), [](cMCI& m) { m.OpenMCI(); },
            {"Open \"\" Alias CurrMp3", "Set CurrMp3 time format 0"});
        row("volume", song, [](cMCI& m) { m.SetVolume(750); }, {"Setaudio CurrMp3 Volume to 750"});
        row("volume 0", song, [](cMCI& m) { m.SetVolume(0); }, {"Setaudio CurrMp3 Volume to 0"});
        row("volume 1000", song, [](cMCI& m) { m.SetVolume(1000); },
            {"Setaudio CurrMp3 Volume to 1000"});
        row("close", song, [](cMCI& m) { m.CloseMCI(); }, {"Close All"});
        row("play from 0", song, [](cMCI& m) { m.Play(0); }, {"Play CurrMp3 from 0"});
        row("play from 12 s", song, [](cMCI& m) { m.Play(12000); }, {"Play CurrMp3 from 12000"});
        // Large numbers must go out as plain digits. Written with an exponent, as 1E+07, the real
        // service answers BadNumber.
        row("play from 10,000 s", song, [](cMCI& m) { m.Play(10000000); },
            {"Play CurrMp3 from 10000000"});
        // 10 * 3600 * 1000 ms, a value a float holds exactly.
        row("play from 10 hours", song, [](cMCI& m) { m.Play(36000000); },
            {"Play CurrMp3 from 36000000"});
        // Up to 2^24 a float holds every whole number; from there on it has gaps.
        row("play from 2^24 ms", song, [](cMCI& m) { m.Play(16777216); },
            {"Play CurrMp3 from 16777216"});
        // The service takes whole numbers, and a decimal point would make the command fail, so 2.5
        // is sent as 2.
        row("play never sends a fraction", song, [](cMCI& m) { m.Play(2.5f); },
            {"Play CurrMp3 from 2"});
        row("stop", song, [](cMCI& m) { m.StopMCI(); }, {"Stop CurrMp3"});
        row("seek to 0", song, [](cMCI& m) { m.SeekTo(0); }, {"Seek CurrMp3 To 0"});
        row("seek to 10,000 s", song, [](cMCI& m) { m.SeekTo(10000000); },
            {"Seek CurrMp3 To 10000000"});
        row("seek to 100,000 s", song, [](cMCI& m) { m.SeekTo(100000000); },
            {"Seek CurrMp3 To 100000000"});
        row("pause", song, [](cMCI& m) { m.Pause(); }, {"Pause CurrMp3"});
        row("resume", song, [](cMCI& m) { m.ResumeMCI(); }, {"Resume CurrMp3"});
        row("mode", song, [](cMCI& m) { m.Mode(); }, {"Status CurrMp3 Mode"});
        row("length", song, [](cMCI& m) { m.Length(); }, {"Status CurrMp3 Length"});
        row("position", song, [](cMCI& m) { m.Position(); }, {"Status CurrMp3 Position"});
        // An empty list is a check too: these calls must answer without troubling the service.
        row("reading the file name sends nothing", song, [](cMCI& m) { m.FileName(); }, {});
        row("error text sends nothing", song, [](cMCI& m) { m.ShowError(5); }, {});
    }
    void sendsExactCommandTexts()
    {
        QFETCH(QString, fileName);
        QFETCH(Operation, operation);
        QFETCH(QStringList, expected);

        RecordingMediaService service;
        cMCI channel(service);
        // Done for every row. As the whole list of commands is compared below, this also shows
        // that setting a name sends nothing.
        channel.setFileName(fileName);
        operation(channel);
        QCOMPARE(service.commands(), expected);
    }

    void newChannelHasEmptyNameAndOpensNothing()
    {
        RecordingMediaService service;
        cMCI channel(service);
        // Without setFileName there are not even the quotes, and OpenMCI takes that as nothing to
        // open.
        QCOMPARE(channel.FileName(), QString());
        channel.OpenMCI();
        QCOMPARE(service.commands(), QStringList());
    }

    void fileNameIsStoredBetweenQuotes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("path") << "/a/b.mp3"
                              << "\"/a/b.mp3\"";
        QTest::newRow("empty text") << ""
                                    << "\"\"";
        QTest::newRow("blanks") << "/my music/x y.mp3"
                                << "\"/my music/x y.mp3\"";
        // Quotes inside the name are kept as they are, not escaped; only the outer pair is added.
        QTest::newRow("quote inside") << "/a/say \"hi\".mp3"
                                      << "\"/a/say \"hi\".mp3\"";
    }
    void fileNameIsStoredBetweenQuotes()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        RecordingMediaService service;
        cMCI channel(service);
        channel.setFileName(given);
        QCOMPARE(channel.FileName(), stored);
    }

    void queryRepliesArePaddedTo255_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mode") << "paused" << 0u << padded("paused", 255);
        QTest::newRow("number") << "183040" << 0u << padded("183040", 255);
        QTest::newRow("empty") << "" << 0u << blanks(255);
        // QStringLiteral keeps the characters after the NUL, so it is the channel that has to cut
        // them off. A plain char literal would already end there when converted.
        QTest::newRow("cut at first NUL")
            << QStringLiteral("stopped\0junk") << 0u << padded("stopped", 255);
        QTest::newRow("longer than the field") << QString(300, u'7') << 0u << QString(255, u'7');
        // The reply set for a failing query must not get through: the caller sees blanks, not
        // "playing".
        QTest::newRow("failed query") << "playing" << 263u << blanks(255);
    }
    void queryRepliesArePaddedTo255()
    {
        QFETCH(QString, reply);
        QFETCH(quint32, status);
        QFETCH(QString, expected);

        using Query = QString (cMCI::*)();
        // The three queries share one signature, so a member pointer runs the same checks on each.
        const QList<QPair<const char*, Query>> queries{
            {"Status CurrMp3 Mode", &cMCI::Mode},
            {"Status CurrMp3 Length", &cMCI::Length},
            {"Status CurrMp3 Position", &cMCI::Position}};
        for (const auto& [command, method] : queries) {
            // A new service and channel for each query, so a status or reply cannot come from the
            // one before.
            RecordingMediaService service;
            service.setReply(command, reply);
            service.setStatus(command, status);
            cMCI channel(service);
            QCOMPARE((channel.*method)(), expected);
            QCOMPARE(channel.lastStatus(), status);
        }
    }

    void keepsTheStatusOfTheLatestCommand()
    {
        RecordingMediaService service;
        // The two failures have different codes, so the check below can tell which command's
        // status was kept.
        service.setStatus("Open \"/gone.mp3\" Alias CurrMp3", 275);
        service.setStatus("Set CurrMp3 time format 0", 263);
        cMCI channel(service);
        channel.setFileName("/gone.mp3");
        channel.OpenMCI();
        // OpenMCI sends two commands, and the 263 of the second replaces the 275 of the open. A
        // caller who wants the result of the open itself cannot take it from lastStatus().
        QCOMPARE(channel.lastStatus(), 263u);
        channel.CloseMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        // Applies to commands with no status of their own, such as the Play below.
        service.setDefaultStatus(7);
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), 7u);
    }

    void openSendsTheTimeFormatEvenWhenTheOpenFails()
    {
        RecordingMediaService service;
        service.setStatus("Open \"/gone.mp3\" Alias CurrMp3", 275);
        cMCI channel(service);
        channel.setFileName("/gone.mp3");
        channel.OpenMCI();
        QCOMPARE(service.commands(),
                 QStringList({"Open \"/gone.mp3\" Alias CurrMp3", "Set CurrMp3 time format 0"}));
    }

    // Error texts fill 256 places, one more than the 255 of the query replies.
    void showErrorGivesTheServiceTextIn256Places_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "The file cannot be found."
                               << padded("The file cannot be found.", 256);
        QTest::newRow("cut at first NUL") << QStringLiteral("Bad\0rest") << padded("Bad", 256);
        QTest::newRow("longer than the field") << QString(400, u'x') << QString(256, u'x');
    }
    void showErrorGivesTheServiceTextIn256Places()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        RecordingMediaService service;
        service.setErrorText(275, text);
        // Const on purpose: ShowError must remain callable on a channel that may not be changed.
        const cMCI channel(service);
        QCOMPARE(channel.ShowError(275), expected);
    }

    // A channel for one short task closes the alias when it starts and when it ends, also when
    // the task fails half-way.
    void aScopedChannelClosesBeforeAndAfter()
    {
        RecordingMediaService service;
        service.setReply("Status CurrMp3 Length", "200999");
        // Declared outside the try block, as the channel is already gone when the value is
        // compared.
        QString length;
        try {
            ScopedChannel channel(service);
            channel->setFileName("/music/a.mp3");
            channel->OpenMCI();
            length = channel->Length().trimmed();
            // Leaving the block by an exception destroys the channel before the handler runs,
            // which is what sends the last "Close All".
            throw std::runtime_error("the task fails");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(length, QString("200999"));
        QCOMPARE(service.commands(),
                 (QStringList{"Close All", "Open \"/music/a.mp3\" Alias CurrMp3",
                              "Set CurrMp3 time format 0", "Status CurrMp3 Length", "Close All"}));
    }
};

QTEST_GUILESS_MAIN(TestCmciCommands)
#include "test_cmci_commands.moc"
