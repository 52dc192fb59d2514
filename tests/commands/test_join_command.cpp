#include "CommandsFixture.h"

// The join panel's Merge, and the mode buttons that enable the insert time's boxes.
class TestJoinCommand : public QObject, CommandsFixture
{
    Q_OBJECT

private slots:
    void joinChecksFile1BeforeFile2_data();
    void joinChecksFile1BeforeFile2();
    void eachModeJoinsAndReports_data();
    void eachModeJoinsAndReports();
    void insertTimeOutOfRealTime_data();
    void insertTimeOutOfRealTime();
    void middleModeUsesFile1sOwnLengthWhileThePlayerHoldsAnother();
    void middleModeChecksTheTimeOnceFile1sLengthIsKnown();
    void aJoinThatFailsLeavesFile1AsItWas();
    void aJoinOfTwoFormatsIsAnError();
    void insertModeEnablesTheTimeBoxes_data();
    void insertModeEnablesTheTimeBoxes();
};

void TestJoinCommand::joinChecksFile1BeforeFile2_data()
{
    QTest::addColumn<bool>("file1");
    QTest::addColumn<bool>("file2");
    QTest::addColumn<QString>("message");
    const QString noFile1 = "Please specify original mp3 file name";
    QTest::newRow("neither") << false << false << noFile1;
    QTest::newRow("file 2 only") << false << true << noFile1;
    QTest::newRow("file 1 only") << true << false << "Please specify attachment file name";
}

void TestJoinCommand::joinChecksFile1BeforeFile2()
{
    QFETCH(bool, file1);
    QFETCH(bool, file2);
    QFETCH(QString, message);
    Rig rig;
    if (file1)
        rig.join().txtSource->setText(rig.makeFile("one.mp3", 300));
    if (file2)
        rig.join().txtDest->setText(rig.makeFile("two.mp3", 200, 2));
    rig.join().Progress->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();

    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
}

void TestJoinCommand::eachModeJoinsAndReports_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("atMs"); // the middle mode's insert time
    QTest::addColumn<QString>("message");

    const QString middling = "File has been attached as a middling successfully";
    QTest::newRow("start") << 0 << "00"
                           << "00" << qint64(0)
                           << "File has been attached as a begining successfully";
    QTest::newRow("end") << 1 << "00"
                         << "00" << qint64(0) << "File has been attached as a ending successfully";
    // File 1 plays for 200.17 s.
    QTest::newRow("middle at 1:40") << 2 << "1"
                                    << "40" << qint64(100000) << middling;
    QTest::newRow("middle at the last whole second") << 2 << "3"
                                                     << "20" << qint64(200000) << middling;
    QTest::newRow("minutes abc, 30 s") << 2 << "abc"
                                       << "30" << qint64(30000) << middling;
    QTest::newRow("half a minute") << 2 << "0.5"
                                   << "" << qint64(30000) << middling;
}

void TestJoinCommand::eachModeJoinsAndReports()
{
    QFETCH(int, mode);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(qint64, atMs);
    QFETCH(QString, message);

    Rig rig;
    // The middle mode needs file 1's length, which only a file that plays has.
    const QString file1 = mode == 2 ? rig.makeLongMp3("one.mp3") : rig.makeFile("one.mp3", 300);
    const QByteArray old = readFile(file1);
    const QString file2 = rig.makeFile("two.mp3", 200, 2);
    drive::pickJoin(rig.window, rig.prompts, file1, file2);
    rig.join().optMerge[mode]->click();
    rig.divide().txtTime[0]->setText(minutes);
    rig.divide().txtTime[1]->setText(seconds);
    bool shownWhileCopying = false;
    drive::atFirstProgress(rig.window,
                           [&] { shownWhileCopying = !rig.join().Progress->isHidden(); });
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    // File 1 of 200.17 s, with 200 bytes of data in it, plays a little longer; a file of data
    // has no play length to tell.
    const QString joined =
        mode == 2 ? "\n\"one.mp3\" now plays 3:20.20." : "\n\"one.mp3\" is joined.";
    QCOMPARE(rig.messages(), QStringList{finishBox(message + joined + InTrash.arg("one.mp3"))});
    const qint64 head = mode == 0   ? 0
                        : mode == 1 ? old.size()
                                    : Mp3FrameIndex::ofBytes(old).byteAtMs(atMs);
    QCOMPARE(readFile(file1), old.left(head) + patternBytes(200, 2) + old.mid(head));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"~one.mp3"});
    QVERIFY(shownWhileCopying);
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

void TestJoinCommand::insertTimeOutOfRealTime_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    // A time that fits no file is refused before file 1's length is asked for; none stops the
    // player, which plays another file.
    QTest::newRow("0:00") << "0"
                          << "0";
    QTest::newRow("nothing typed") << ""
                                   << "";
    QTest::newRow("-1 min") << "-1"
                            << "30";
    QTest::newRow("-3 s") << "1"
                          << "-3";
    QTest::newRow("1 s beyond 200 s") << "3"
                                      << "21";
}

void TestJoinCommand::insertTimeOutOfRealTime()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    Rig rig;
    rig.play(rig.makeFile("other.mp3", 1000, 3), 62000);
    rig.showActive("cmdJoin");
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText(minutes);
    rig.divide().txtTime[1]->setText(seconds);
    rig.join().fltMerge->setFocus();
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{errorBox("out of real time")});
    QCOMPARE(rig.divide().txtTime[0]->text(), QString());
    QCOMPARE(rig.divide().txtTime[1]->text(), QString());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
    // The box is on the divide panel; it has the focus as soon as that panel shows.
    drive::showPanel(rig.window, "cmdDivide");
    QCOMPARE(QApplication::focusWidget(), rig.divide().txtTime[0]);
}

void TestJoinCommand::middleModeUsesFile1sOwnLengthWhileThePlayerHoldsAnother()
{
    Rig rig;
    rig.play(rig.makeFile("other.mp3", 1000, 3), 62000);
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    // 100 s: beyond the 62 s of the file that plays, within the 200 s of file 1.
    rig.divide().txtTime[0]->setText("1");
    rig.divide().txtTime[1]->setText("40");

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{finishBox("File has been attached as a middling successfully\n"
                                   "\"one.mp3\" now plays 3:20.20." +
                                   InTrash.arg("one.mp3"))});
    const QByteArray old = longMp3();
    const qint64 head = Mp3FrameIndex::ofBytes(old).byteAtMs(100000);
    QCOMPARE(readFile(file1), old.left(head) + patternBytes(200, 2) + old.mid(head));
    // File 1's length came from its analysis: no channel opened it, and the player plays on.
    QVERIFY(!rig.media.commands().contains("Open \"" + file1 + "\" Alias CurrMp3"));
    QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
}

// Pressed while file 1's analysis still runs, the join waits for it on the copy thread, and a time
// beyond file 1's end is refused then, before anything is written.
void TestJoinCommand::middleModeChecksTheTimeOnceFile1sLengthIsKnown()
{
    Rig rig;
    AnalysisGate gate;
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText("3");
    rig.divide().txtTime[1]->setText("21");
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    QVERIFY(rig.window.surgery().copyRunning());
    QVERIFY(!rig.join().Progress->isHidden());
    QCOMPARE(rig.messages(), QStringList());
    gate.release();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{errorBox("out of real time")});
    QCOMPARE(rig.divide().txtTime[0]->text(), QString());
    QCOMPARE(rig.divide().txtTime[1]->text(), QString());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestJoinCommand::aJoinThatFailsLeavesFile1AsItWas()
{
    Rig rig;
    const QString folder = rig.path("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString file1 = folder + "/one.mp3";
    writeFile(file1, patternBytes(300));
    QVERIFY(::chmod(QFile::encodeName(rig.dir.path()), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file1), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder), 0555) == 0);
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    const FolderSnapshot before = rig.snapshot();
    // The ordinary user has no trash in the test's home: Yes lets the join go on to the folder.
    rig.prompts.answerYesNo(true);
    {
        UnprivilegedScope ordinaryUser;
        rig.join().fltMerge->click();
        drive::awaitCopy(rig.window);
    }

    QCOMPARE(rig.prompts.messages().size(), 1);
    const ShownMessage& shown = rig.prompts.messages().first();
    QCOMPARE(shown.title, QString("Error"));
    QCOMPARE(shown.icon, MessageIcon::Error);
    // Refused for want of permission, so the message says so and not that the file is in use.
    QVERIFY2(shown.text.startsWith(QString("Cannot create \"%1/.Varnosk-").arg(folder)),
             qPrintable(shown.text));
    QVERIFY2(
        shown.text.endsWith(QString(".part\": permission denied. \"%1\" is unchanged.").arg(file1)),
        qPrintable(shown.text));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

// Frames of two formats in one stream make a file players stop in: refused, file 1 unchanged.
void TestJoinCommand::aJoinOfTwoFormatsIsAnError()
{
    Rig rig;
    const QString file1 = rig.path("one.mp3");
    const QString file2 = rig.path("two.mp3");
    writeFile(file1, readFile(fixturePath("tone440-cbr128-stereo.mp3")));
    writeFile(file2, readFile(fixturePath("tone1k-mono-22k.mp3")));
    drive::pickJoin(rig.window, rig.prompts, file1, file2);
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.prompts.messages().size(), 1);
    const ShownMessage& shown = rig.prompts.messages().first();
    QCOMPARE(shown.title, QString("Error"));
    QCOMPARE(shown.icon, MessageIcon::Error);
    QCOMPARE(shown.text,
             QString("Cannot join \"%2\" into \"%1\": \"%1\" is MPEG-1 Layer III, 44100 Hz, "
                     "stereo and \"%2\" is MPEG-2 Layer III, 22050 Hz, mono. Files joined must "
                     "share the sample rate and the number of channels.")
                 .arg(file1, file2));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestJoinCommand::insertModeEnablesTheTimeBoxes_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("start") << 0 << false;
    QTest::newRow("end") << 1 << false;
    QTest::newRow("middle") << 2 << true;
}

void TestJoinCommand::insertModeEnablesTheTimeBoxes()
{
    QFETCH(int, option);
    QFETCH(bool, enabled);
    Rig rig;
    const DividePanel& divide = rig.divide();
    // No option has been clicked yet: the boxes start enabled.
    QVERIFY(divide.txtTime[0]->isEnabled() && divide.txtTime[1]->isEnabled());
    divide.txtTime[0]->setText("07");
    divide.txtTime[1]->setText("08");
    rig.join().optMerge[option == 2 ? 0 : 2]->click(); // the opposite state first

    rig.join().optMerge[option]->click();

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(divide.txtTime[i]->isEnabled(), enabled);
        QCOMPARE(divide.Label2[i]->isEnabled(), enabled);
    }
    QCOMPARE(divide.txtTime[0]->text(), QString("07"));
    QCOMPARE(divide.txtTime[1]->text(), QString("08"));
    QVERIFY(rig.join().optMerge[option]->isChecked());
}

QTEST_MAIN(TestJoinCommand)
#include "test_join_command.moc"
