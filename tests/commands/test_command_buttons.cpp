#include "CommandsFixture.h"

// What the commands share: the buttons that feed them, one copy at a time, and no empty file
// called a success.
class TestCommandButtons : public QObject, CommandsFixture
{
    Q_OBJECT

private slots:
    void cutMarkButtons_data();
    void cutMarkButtons();
    void browseButtonsFillTheirBoxes_data();
    void browseButtonsFillTheirBoxes();

    void nothingEmptyIsCalledSuccess_data();
    void nothingEmptyIsCalledSuccess();
    void noSecondCommandStartsWhileACopyRuns();
    void aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut_data();
    void aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut();
    void closingDuringACopyWaitsForIt();
    void anythingThrownOnTheCopyThreadIsOneMessageAndTheWindowGoesOn();
    void theWindowRunsOnDuringABigCopy_data();
    void theWindowRunsOnDuringABigCopy();
};

// ---- the buttons that feed the commands ----

void TestCommandButtons::cutMarkButtons_data()
{
    // Steps: a number of seconds plays the file on to there, S and E press the start and end
    // buttons, P starts the file again with Play. A mark that is hidden has no left and width to
    // check (-1). The buttons show the mark as it is: the start chosen while there is one, the end
    // once it is fixed.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("startChosen");
    QTest::addColumn<bool>("endChosen");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("width");

    QTest::newRow("window opens") << "" << false << false << false << -1.0f << -1.0f;
    QTest::newRow("start chosen: the mark follows playback")
        << "30 S 75" << true << false << true << 30'000.0f << 45'000.0f;
    QTest::newRow("both chosen: the mark stays")
        << "30 S 75 E 90" << true << true << true << 30'000.0f << 45'000.0f;
    QTest::newRow("start again: a new mark, its end following")
        << "30 S 75 E 90 S 100" << true << false << true << 90'000.0f << 10'000.0f;
    QTest::newRow("playback back before the start")
        << "30 S 20" << true << false << true << 20'000.0f << 0.0f;
    QTest::newRow("end twice: the mark and the buttons stay")
        << "30 S 75 E 90 E 100" << true << true << true << 30'000.0f << 45'000.0f;
    QTest::newRow("end before start: no mark, nothing chosen")
        << "30 E 75" << false << false << false << -1.0f << -1.0f;
    QTest::newRow("the same file played on keeps the mark")
        << "30 S 75 E P" << true << true << true << 30'000.0f << 45'000.0f;
}

void TestCommandButtons::cutMarkButtons()
{
    QFETCH(QString, steps);
    QFETCH(bool, startChosen);
    QFETCH(bool, endChosen);
    QFETCH(bool, visible);
    QFETCH(float, left);
    QFETCH(float, width);

    Rig rig;
    rig.play(rig.makeFile("song.mp3", 1000), 200500);
    const CutPanel& cut = rig.cut();
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step == "S")
            cut.optClipMark[0]->click();
        else if (step == "E")
            cut.optClipMark[1]->click();
        else if (step == "P")
            cut.Play->click();
        else {
            rig.media.setPosition(step.toLongLong() * 1000);
            rig.window.playerController().Tick();
        }
    }

    QCOMPARE(cut.optClipMark[0]->BackColor(), startChosen ? 0x0080FFu : 0xFFFFFFu);
    QCOMPARE(cut.optClipMark[0]->Caption(), startChosen
                                                ? QString("Cut Start Point Has Been Selected")
                                                : QString("Select Cut Start Point"));
    QCOMPARE(cut.optClipMark[1]->BackColor(), endChosen ? 0x0080FFu : 0xFFFFFFu);
    QCOMPARE(cut.optClipMark[1]->Caption(), endChosen ? QString("Cut End Point Has Been Selected")
                                                      : QString("Select Cut End Point"));
    QCOMPARE(cut.Pos->ClipMarkVisible(), visible);
    if (visible) {
        QCOMPARE(cut.Pos->ClipMarkLeft(), left);
        QCOMPARE(cut.Pos->ClipMarkWidth(), width);
    }
}

void TestCommandButtons::browseButtonsFillTheirBoxes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::newRow("file 1 of the join") << "fltBrowse(0)"
                                        << "txtSource";
    QTest::newRow("file 2 of the join") << "fltBrowse(1)"
                                        << "txtDest";
    QTest::newRow("file to divide") << "fltBrowse3"
                                    << "txtSourcediv";
}

void TestCommandButtons::browseButtonsFillTheirBoxes()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    Rig rig;
    auto* browse = rig.window.findChild<MorphButton*>(button);
    auto* field = rig.window.findChild<QLineEdit*>(box);
    QVERIFY(browse && field);
    const QString song = rig.makeFile("my song.mp3", 10);

    rig.prompts.answerOpen({song});
    browse->click();
    QCOMPARE(field->text(), song);

    browse->click(); // cancelled
    QCOMPARE(field->text(), song);

    QCOMPARE(rig.prompts.openRequests().size(), 2);
    for (const FilePickerRequest& request : rig.prompts.openRequests()) {
        QCOMPARE(request.owner, &rig.window);
        QVERIFY(request.fileMustExist);
        QVERIFY(!request.multipleSelection);
    }
}

// ---- one copy at a time ----

// ---- refusals of what would give an empty file ----

void TestCommandButtons::nothingEmptyIsCalledSuccess_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("file1"); // the played, divided or first joined file
    QTest::addColumn<QString>("file2");
    QTest::addColumn<QString>("setting"); // the mark, the count or the insert time
    QTest::addColumn<QString>("message");
    const QString steps = fixturePath("steps/steps-cbr128.mp3");
    QTest::newRow("cut: a mark inside one second")
        << "cut"
        << "song.mp3"
        << ""
        << "12.2-12.8"
        << "Cannot cut \"FILE1\": the mark is shorter than one second.";
    QTest::newRow("cut: an empty file")
        << "cut"
        << "empty.mp3"
        << ""
        << "10-20"
        << "Cannot tell how long \"FILE1\" plays: The file is empty.";
    QTest::newRow("divide: an empty file") << "divide"
                                           << "empty.mp3"
                                           << ""
                                           << "2"
                                           << "Cannot divide \"FILE1\": the file is empty.";
    QTest::newRow("divide: more parts than bytes")
        << "divide"
        << "small.mp3"
        << ""
        << "2000"
        << "Cannot divide \"FILE1\" into 2000 parts: it holds only 1000 bytes.";
    QTest::newRow("divide: more parts than frames")
        << "divide" << steps << ""
        << "200"
        << "Cannot divide \"FILE1\" into 200 parts: it holds only 155 frames of audio.";
    QTest::newRow("join at start: an empty file 1") << "0"
                                                    << "empty.mp3"
                                                    << "song.mp3"
                                                    << ""
                                                    << "Cannot join \"FILE1\": the file is empty.";
    QTest::newRow("join at end: an empty file 2") << "1"
                                                  << "song.mp3"
                                                  << "empty.mp3"
                                                  << ""
                                                  << "Cannot join \"FILE2\": the file is empty.";
    QTest::newRow("join in the middle: an empty file 1")
        << "2"
        << "empty.mp3"
        << "song.mp3"
        << "0:10"
        << "Cannot join \"FILE1\": the file is empty.";
    // File 1's length, which the middle mode reads first, comes from what plays in it.
    QTest::newRow("join in the middle: an empty file 2")
        << "2"
        << "long.mp3"
        << "empty.mp3"
        << "0:10"
        << "Cannot join \"FILE2\": the file is empty.";
}

void TestCommandButtons::nothingEmptyIsCalledSuccess()
{
    QFETCH(QString, job);
    QFETCH(QString, file1);
    QFETCH(QString, file2);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    Rig rig;
    rig.makeFile("song.mp3", 4000000);
    rig.makeFile("empty.mp3", 0);
    rig.makeFile("small.mp3", 1000);
    rig.makeLongMp3("long.mp3");
    const QString path1 = QDir(rig.dir.path()).filePath(file1);
    const QString path2 = QDir(rig.dir.path()).filePath(file2);
    const QString folder = rig.path("parts");
    QVERIFY(QDir().mkdir(folder));
    const FolderSnapshot before = rig.snapshot();

    ProgressBar* bar = nullptr;
    if (job == "cut") {
        rig.play(path1, 200500);
        const QStringList mark = setting.split('-');
        rig.mark(mark[0].toFloat(), mark[1].toFloat());
        rig.cutTo(rig.path("part.mp3"));
        bar = rig.join().Progress;
    } else if (job == "divide") {
        drive::pickDivide(rig.window, rig.prompts, path1, folder);
        rig.divide().txtNumDivide->setText(setting);
        rig.divide().fltDivide->click();
        bar = rig.divide().ProgressBar1;
    } else {
        rig.media.addFile(path1, 200999);
        drive::pickJoin(rig.window, rig.prompts, path1, path2);
        rig.join().optMerge[job.toInt()]->click();
        const QStringList time = setting.split(':');
        rig.divide().txtTime[0]->setText(time.value(0));
        rig.divide().txtTime[1]->setText(time.value(1));
        rig.join().fltMerge->click();
        bar = rig.join().Progress;
    }
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{errorBox(message.replace("FILE1", path1).replace("FILE2", path2))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(bar->Value(), 0.0f);
    QVERIFY(bar->isHidden());
}

void TestCommandButtons::noSecondCommandStartsWhileACopyRuns()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    const QString file1 = rig.makeFile("one.mp3", 300);
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    drive::pickDivide(rig.window, rig.prompts, file1, rig.dir.path());
    bool shownWhileCopying = false;
    float valueAfterFirstChunk = -1;
    // Runs once the cut's first chunk shows on the bar.
    drive::atFirstProgress(rig.window, [&] {
        shownWhileCopying = !rig.join().Progress->isHidden();
        valueAfterFirstChunk = rig.join().Progress->Value();
        rig.join().fltMerge->click();
        rig.divide().fltDivide->click();
        rig.cut().fltCutAndSave->click();
    });
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), (QStringList{errorBox(AnotherCopyRuns), errorBox(AnotherCopyRuns),
                                          errorBox(AnotherCopyRuns), finishBox(SavedPart)}));
    QCOMPARE(rig.prompts.saveRequests().size(), 1);
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"+part.mp3"});
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4499999).mid(1000000 - 1));
    QVERIFY(shownWhileCopying);
    QCOMPARE(valueAfterFirstChunk, 33.0f);
    QVERIFY(!rig.window.surgery().copyRunning());

    // Once the cut is over the others run again.
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);
    QCOMPARE(rig.messages().last(),
             finishBox(joinedOne("File has been attached as a ending successfully")));
}

// The save picker runs an event loop of its own, as a modal dialog does. A copy that starts
// meanwhile (a divide, as a screen reader's delayed press starts it) has the copy thread, and
// the cut is refused once the picker closes; a cancelled picker says nothing, as always.
void TestCommandButtons::aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("target chosen")
        << "part.mp3" << QStringList{errorBox(AnotherCopyRuns), finishBox(dividedInto(2))};
    QTest::newRow("picker cancelled") << "" << QStringList{finishBox(dividedInto(2))};
}

void TestCommandButtons::aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut()
{
    QFETCH(QString, target);
    QFETCH(QStringList, messages);
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    QVERIFY(QDir().mkpath(rig.path("parts")));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("whole.mp3", 3000), rig.path("parts"));
    rig.prompts.duringNextPicker([&rig] { rig.divide().fltDivide->click(); });
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(target.isEmpty() ? target : rig.path(target));

    QCOMPARE(rig.messages(), messages);
    QCOMPARE(before.changesTo(rig.snapshot()),
             (QStringList{"+parts/Varnosk1.mp3", "+parts/Varnosk2.mp3"}));
    QVERIFY(rig.join().Progress->isHidden());
}

void TestCommandButtons::closingDuringACopyWaitsForIt()
{
    Rig rig;
    rig.window.show();
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    bool openAfterClose = false;
    drive::atFirstProgress(rig.window, [&] {
        rig.window.close();
        openAfterClose = rig.window.isVisible();
    });

    rig.cutTo(rig.path("part.mp3"));

    QVERIFY(openAfterClose);
    QCOMPARE(rig.messages(), QStringList{finishBox(SavedPart)});
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4499999).mid(1000000 - 1));
    // The close asked for during the copy follows once it is over.
    QTRY_VERIFY(!rig.window.isVisible());
}

void TestCommandButtons::anythingThrownOnTheCopyThreadIsOneMessageAndTheWindowGoesOn()
{
    Rig rig;
    const QString song = rig.makeFile("song.mp3", 4000000);
    const QString jingle = rig.makeFile("jingle.mp3", 3000000, 2);
    ThrowingWrites outOfMemory(ThrowingWrites::Thrown::OutOfMemory);
    CopyRunner* runner = rig.window.findChild<CopyRunner*>();
    QVERIFY(runner);
    runner->setIoFaults(&outOfMemory);
    rig.play(song, 200500);
    rig.mark(0, 150);
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));
    drive::pickJoin(rig.window, rig.prompts, song, jingle);
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(
        rig.messages(),
        (QStringList{
            errorBox(QString("Cannot write \"%1\": out of memory.").arg(rig.path("part.mp3"))),
            errorBox(
                QString("Cannot write \"%1\": out of memory. \"%1\" is unchanged.").arg(song))}));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());

    // The window goes on: the same cut, without the fault, is saved.
    runner->setIoFaults(nullptr);
    rig.play(song, 200500);
    rig.mark(0, 150);
    rig.cutTo(rig.path("part.mp3"));
    QCOMPARE(rig.messages().size(), 3);
    QCOMPARE(rig.messages().last(), finishBox(SavedPart));
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4000000).left(2999999));
}

void TestCommandButtons::theWindowRunsOnDuringABigCopy_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<bool>("closed"); // the window is closed while the copy runs
    QTest::newRow("cut") << false << false;
    QTest::newRow("join") << true << false;
    QTest::newRow("cut, window closed meanwhile") << false << true;
    QTest::newRow("join, window closed meanwhile") << true << true;
}

// 64 MiB cut or joined on the copy thread: meanwhile the window's event loop keeps running, every
// copy button is refused, and a close waits until the files are in place.
void TestCommandButtons::theWindowRunsOnDuringABigCopy()
{
    QFETCH(bool, join);
    QFETCH(bool, closed);
    constexpr qint64 MiB = 1 << 20;
    Rig rig;
    rig.window.show();
    // The join puts the first 48 MiB and the next 16 MiB together again.
    QByteArray expected = patternBytes(64 * MiB + 1, 6);
    QString written;
    QStringList names;
    if (join) {
        names = {"one.mp3", "two.mp3"};
        writeFile(rig.path("one.mp3"), expected.left(48 * MiB));
        writeFile(rig.path("two.mp3"), expected.mid(48 * MiB, 16 * MiB));
        written = rig.path("one.mp3");
        drive::pickJoin(rig.window, rig.prompts, written, rig.path("two.mp3"));
    } else {
        // 64 s of one byte over 64 MiB: 0 s to 64 s are the first 64 MiB.
        names = {"part.mp3", "song.mp3"};
        writeFile(rig.path("song.mp3"), expected);
        rig.play(rig.path("song.mp3"), 64000);
        rig.mark(0, 64);
        written = rig.path("part.mp3");
    }
    expected.chop(1);
    int passesWhileCopying = 0;
    QTimer pass;
    pass.setInterval(1);
    connect(&pass, &QTimer::timeout, &rig.window,
            [&] { passesWhileCopying += rig.window.surgery().copyRunning() ? 1 : 0; });
    pass.start();
    bool openAfterClose = false;
    drive::atFirstProgress(rig.window, [&] {
        rig.cut().fltCutAndSave->click();
        rig.divide().fltDivide->click();
        rig.join().fltMerge->click();
        if (closed) {
            rig.window.close();
            openAfterClose = rig.window.isVisible();
        }
    });
    if (join) {
        rig.join().fltMerge->click();
        drive::awaitCopy(rig.window);
    } else {
        rig.cutTo(written);
    }

    QVERIFY2(passesWhileCopying >= 3, qPrintable(QString::number(passesWhileCopying)));
    const QString done =
        join ? joinedOne("File has been attached as a ending successfully") : SavedPart;
    QCOMPARE(rig.messages(), (QStringList{errorBox(AnotherCopyRuns), errorBox(AnotherCopyRuns),
                                          errorBox(AnotherCopyRuns), finishBox(done)}));
    QCOMPARE(readFile(written), expected);
    // Nothing else is left beside them, hidden or not.
    QCOMPARE(folderEntries(rig.dir.path()), names);
    if (closed) {
        QVERIFY(openAfterClose);
        QTRY_VERIFY(!rig.window.isVisible());
    } else {
        QVERIFY(rig.window.isVisible());
    }
}

QTEST_MAIN(TestCommandButtons)
#include "test_command_buttons.moc"
