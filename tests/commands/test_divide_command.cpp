/*
 * Divides plain data files through the divide panel and checks the parts, the message and the
 * progress bar, as well as the refusals that must leave the folder untouched. A Rig, new in each
 * slot, holds the window, a folder and the prepared answers of the pickers; pickDivide fills
 * source and folder through those pickers. A bad count or an empty box is answered during the
 * click itself, whereas a division that gets going is awaited with awaitCopy before its results
 * are read.
 */
#include "CommandsFixture.h"

// The divide panel's Divide Mp3 File.
class TestDivideCommand : public QObject, CommandsFixture
{
    Q_OBJECT

private slots:
    void divideRefusesCountsThatMakeNoParts_data();
    void divideRefusesCountsThatMakeNoParts();
    void divideChecksSourceBeforeFolder_data();
    void divideChecksSourceBeforeFolder();
    void cancelledFolderPickerEmptiesTheFolderBox();
    void divideRoundsTheCount_data();
    void divideRoundsTheCount();
    void fortyThousandPartsWriteNothing();
    void aFolderDeletedAfterItWasPicked();
};

void TestDivideCommand::divideRefusesCountsThatMakeNoParts_data()
{
    QTest::addColumn<QString>("count");
    // 0.4 rounds to 0, and so does 0.5, because a half goes to the even neighbour; text without a
    // leading number and the empty box give no count either.
    for (const char* count : {"abc", "0", "-3", "0.4", "0.5", ""})
        QTest::newRow(count) << QString(count);
}

void TestDivideCommand::divideRefusesCountsThatMakeNoParts()
{
    QFETCH(QString, count);
    Rig rig;
    // focusWidget() gives null while no window of the program is active, so the focus check below
    // needs a window that is shown and active.
    rig.showActive("cmdDivide");
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 1000), rig.dir.path());
    rig.divide().txtNumDivide->setText(count);
    // Puts the focus elsewhere, so that finding it in the count box later proves the refusal moved
    // it there.
    rig.divide().fltDivide->setFocus();
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();

    QCOMPARE(rig.messages(), QStringList{errorBox("Please inter divide number")});
    QCOMPARE(rig.divide().txtNumDivide->text(), QString());
    QCOMPARE(QApplication::focusWidget(), rig.divide().txtNumDivide);
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestDivideCommand::divideChecksSourceBeforeFolder_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("message");
    const QString noSource = "Please specify source mp3 file name";
    QTest::newRow("neither") << false << false << noSource;
    QTest::newRow("folder only") << false << true << noSource;
    QTest::newRow("source only") << true << false << "Please specify destination directory";
}

void TestDivideCommand::divideChecksSourceBeforeFolder()
{
    QFETCH(bool, source);
    QFETCH(bool, folder);
    QFETCH(QString, message);
    Rig rig;
    const QString song = rig.makeFile("song.mp3", 1000);
    // Filling the boxes directly leaves the pickers out, so each can be empty on its own.
    if (source)
        rig.divide().txtSourcediv->setText(song);
    if (folder)
        rig.divide().txtDir->setText(rig.dir.path());
    rig.divide().ProgressBar1->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();

    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    // Unlike a bad count, a missing source or folder leaves the count box as it was.
    QCOMPARE(rig.divide().txtNumDivide->text(), QString("2"));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    // Refused before the bar is reset.
    QCOMPARE(rig.divide().ProgressBar1->Value(), 40.0f);
}

void TestDivideCommand::cancelledFolderPickerEmptiesTheFolderBox()
{
    Rig rig;
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 1000), rig.dir.path());
    QCOMPARE(rig.divide().txtDir->text(), rig.dir.path());

    // No answer is prepared for this second request, which stands for a cancelled picker. The
    // first request was pickDivide's, hence the size of 2 below.
    rig.divide().fltBrowse1->click();
    QCOMPARE(rig.divide().txtDir->text(), QString());
    QCOMPARE(rig.prompts.folderRequests().size(), 2);
    QCOMPARE(rig.prompts.folderRequests().last().owner, &rig.window);

    rig.divide().fltDivide->click();
    QCOMPARE(rig.messages(), QStringList{errorBox("Please specify destination directory")});
}

void TestDivideCommand::divideRoundsTheCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("parts");
    QTest::addColumn<float>("firstStep");
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Text after a leading
    // number is ignored. The first step is 100 / parts in whole numbers, so 7 parts give 14.
    QTest::newRow("2.5 is 2") << "2.5" << 2 << 50.0f;
    QTest::newRow("3.5 is 4") << "3.5" << 4 << 25.0f;
    QTest::newRow("7 parts is 7") << "7 parts" << 7 << 14.0f;
}

void TestDivideCommand::divideRoundsTheCount()
{
    QFETCH(QString, count);
    QFETCH(int, parts);
    QFETCH(float, firstStep);
    constexpr qint64 Size = 1000003;
    Rig rig;
    const QString folder = rig.path("parts");
    QVERIFY(QDir().mkdir(folder));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", Size), folder);
    rig.divide().txtNumDivide->setText(count);
    bool shownWhileCopying = false;
    // Starts at -1, which no row expects, so the checks fail if the callback never ran.
    float valueAfterFirstPart = -1;
    double filledAfterFirstPart = -1;
    // Has to be set up before the click, or the first progress could be missed. Values are only
    // recorded here, since a failing QCOMPARE would leave the lambda and not the slot.
    drive::atFirstProgress(rig.window, [&] {
        shownWhileCopying = !rig.divide().ProgressBar1->isHidden();
        valueAfterFirstPart = rig.divide().ProgressBar1->Value();
        filledAfterFirstPart = rig.divide().ProgressBar1->filledFraction();
    });

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{finishBox(dividedInto(parts))});
    const QByteArray source = patternBytes(Size);
    // The size divides by none of the counts: 1,000,003 / 7 gives 142,857 with 4 left over, so six
    // parts have 142,857 bytes and the last has 142,861.
    const qint64 partSize = Size / parts;
    QStringList expected;
    for (int part = 1; part <= parts; ++part) {
        const QString name = QString("Varnosk%1.mp3").arg(part);
        expected.append(name);
        // The last part runs to the end of the source.
        QCOMPARE(readFile(folder + "/" + name),
                 source.mid((part - 1) * partSize, part < parts ? partSize : -1));
    }
    // Both lists must be in name order; from ten parts on, Varnosk10 would come before Varnosk2.
    // Equal lists also prove that no other file was left in the folder.
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    QVERIFY(shownWhileCopying);
    QCOMPARE(valueAfterFirstPart, firstStep);
    QCOMPARE(filledAfterFirstPart, double(firstStep) / 100);
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
    QVERIFY(rig.divide().ProgressBar1->isHidden());
}

void TestDivideCommand::fortyThousandPartsWriteNothing()
{
    Rig rig;
    // 100,000 bytes would still give each of 40,000 parts 2 bytes, so it is the count that is
    // refused and not the size.
    const QString song = rig.makeFile("song.mp3", 100000);
    drive::pickDivide(rig.window, rig.prompts, song, rig.dir.path());
    rig.divide().txtNumDivide->setText("40000");
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{errorBox(
                 QString("Cannot divide \"%1\" into 40000 parts: at most 32767 parts are possible.")
                     .arg(song))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
}

void TestDivideCommand::aFolderDeletedAfterItWasPicked()
{
    Rig rig;
    const QString folder = rig.path("gone");
    QVERIFY(QDir().mkdir(folder));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 3000000), folder);
    // The folder box still holds the path, so the loss shows only when the first part is to be
    // written. The snapshot follows the removal to keep it out of the comparison.
    QVERIFY(QDir().rmdir(folder));
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(
        rig.messages(),
        QStringList{errorBox(
            QString("Cannot write \"%1/Varnosk1.mp3\": its folder does not exist.").arg(folder))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
    QVERIFY(rig.divide().ProgressBar1->isHidden());
}

QTEST_MAIN(TestDivideCommand)
#include "test_divide_command.moc"
