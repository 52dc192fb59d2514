/*
 * Runs readJoinRequest on filled-in join forms, without a window, and checks the request that
 * comes back, one table row for one form. The row's texts and its checked option go into a
 * JoinForm, and the result is compared field by field. The two kinds of refusal are treated
 * differently: a missing file name ends the comparison after the refusal itself, while a refused
 * insert time still has its files, mode, parsed time and closing message compared.
 */
#include "commands/JoinRequest.h"

#include <QTest>

// Lets a test data column hold a JoinMode, which QTest stores in a QVariant.
Q_DECLARE_METATYPE(JoinMode)

// What the merge button reads from the join's form, before any file or channel is touched.
class TestJoinRequest : public QObject
{
    Q_OBJECT

private slots:
    void formsAndWhatTheyAskFor_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QString>("file2");
        QTest::addColumn<int>("checked"); // the option button that is checked
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("timeRefused");
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<double>("insertMinutes");
        QTest::addColumn<double>("insertSeconds");
        QTest::addColumn<QString>("finished");

        const QString noFile1 = "Please specify original mp3 file name";
        const QString outOfTime = "out of real time";
        const QString middling = "File has been attached as a middling successfully";
        const auto middle = JoinMode::Middle;
        QTest::newRow("nothing given")
            << ""
            << "" << 1 << "00"
            << "00" << noFile1 << false << JoinMode::End << 0.0 << 0.0 << "";
        // Option 2 is checked, yet the row lists End and zero times. These are fillers: with a
        // file missing, the test returns before it compares them.
        QTest::newRow("file 2 only")
            << ""
            << "b.mp3" << 2 << "1"
            << "0" << noFile1 << false << JoinMode::End << 0.0 << 0.0 << "";
        QTest::newRow("file 1 only")
            << "a.mp3"
            << "" << 2 << "0"
            << "0"
            << "Please specify attachment file name" << false << JoinMode::End << 0.0 << 0.0 << "";
        // With -1 minutes the middle mode would refuse, so the empty refusal and the two 0.0
        // values show that the start mode leaves both boxes unread.
        QTest::newRow("start: the time is not read")
            << "a.mp3"
            << "b.mp3" << 0 << "-1"
            << "abc"
            << "" << false << JoinMode::Start << 0.0 << 0.0
            << "File has been attached as a begining successfully";
        QTest::newRow("end") << "a.mp3"
                             << "b.mp3" << 1 << "00"
                             << "00"
                             << "" << false << JoinMode::End << 0.0 << 0.0
                             << "File has been attached as a ending successfully";
        QTest::newRow("middle at 1:40") << "a.mp3"
                                        << "b.mp3" << 2 << "1"
                                        << "40"
                                        << "" << false << middle << 1.0 << 40.0 << middling;
        // Text that is no number counts as 0, so the time is 0:30, which is above zero and
        // accepted.
        QTest::newRow("middle, minutes abc") << "a.mp3"
                                             << "b.mp3" << 2 << "abc"
                                             << "30"
                                             << "" << false << middle << 0.0 << 30.0 << middling;
        // The fraction stays in the minutes as 0.5 and is not turned into 30 seconds here; the
        // empty seconds box reads as 0.0.
        QTest::newRow("middle, half a minute") << "a.mp3"
                                               << "b.mp3" << 2 << "0.5"
                                               << ""
                                               << "" << false << middle << 0.5 << 0.0 << middling;
        QTest::newRow("middle at 0:00")
            << "a.mp3"
            << "b.mp3" << 2 << "0"
            << "0" << outOfTime << true << middle << 0.0 << 0.0 << middling;
        QTest::newRow("middle, nothing typed")
            << "a.mp3"
            << "b.mp3" << 2 << ""
            << "" << outOfTime << true << middle << 0.0 << 0.0 << middling;
        QTest::newRow("middle, -1 min")
            << "a.mp3"
            << "b.mp3" << 2 << "-1"
            << "30" << outOfTime << true << middle << -1.0 << 30.0 << middling;
        // 1 minute and -3 seconds add up to 57 seconds, which could fit a file, yet the time is
        // refused: one negative box is enough, whatever the total.
        QTest::newRow("middle, -3 s")
            << "a.mp3"
            << "b.mp3" << 2 << "1"
            << "-3" << outOfTime << true << middle << 1.0 << -3.0 << middling;
        // Beyond any file's end is only known once file 1's length is.
        QTest::newRow("middle at 1e9 min") << "a.mp3"
                                           << "b.mp3" << 2 << "1e9"
                                           << "0"
                                           << "" << false << middle << 1e9 << 0.0 << middling;
    }
    void formsAndWhatTheyAskFor()
    {
        QFETCH(QString, file1);
        QFETCH(QString, file2);
        QFETCH(int, checked);
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        QFETCH(QString, refusal);
        QFETCH(bool, timeRefused);
        QFETCH(JoinMode, mode);
        QFETCH(double, insertMinutes);
        QFETCH(double, insertSeconds);
        QFETCH(QString, finished);
        JoinForm form{file1, file2, {}, minutes, seconds};
        // The empty braces above leave the options unchecked, so this is the one that is set.
        form.modeChecked[checked] = true;

        const JoinRequest request = readJoinRequest(form);

        QCOMPARE(request.refusal, refusal);
        QCOMPARE(request.timeRefused, timeRefused);
        // A refused time must not return here: the request still has to carry the files, the mode
        // and the numbers as they were read.
        if (!refusal.isEmpty() && !timeRefused)
            return; // a missing file: nothing else is read
        QCOMPARE(request.file1, file1);
        QCOMPARE(request.file2, file2);
        QCOMPARE(request.mode, mode);
        QCOMPARE(request.minutes, insertMinutes);
        QCOMPARE(request.seconds, insertSeconds);
        QCOMPARE(request.finished, finished);
    }
};

// The request is plain data, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestJoinRequest)
#include "test_join_request.moc"
