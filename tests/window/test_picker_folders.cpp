/*
 * Checks where the open, save and folder pickers start. Requests go to scripted prompts, which
 * record each start folder and reply with a prepared choice, or like a cancelled picker when none
 * is prepared. The folder of a choice is stored under a key for that kind of picker and read back
 * by the next one, so the order of calls within a test matters. The save and folder pickers fall
 * back on the open folder, and the open picker on the music or home folder.
 */
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"
#include "dialogs/cBrowseForFolder.h"
#include "dialogs/cCommonDLG.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each picker opens in the folder its kind was last used in, in this run and in later ones.
class TestPickerFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder(const QString& name) const { return m_dir.filePath(name); }

    // Where the open picker starts before any file was picked: the user's music, else home.
    static QString firstOpenFolder()
    {
        // The platform can name a music folder that does not exist, so it is checked before it is
        // expected.
        const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        return QFileInfo(music).isDir() ? music : QDir::homePath();
    }

    static QString storedText(const QString& key)
    {
        return TestSettings::store().value("Setting/" + key).toString();
    }

private slots:
    void initTestCase();
    // Runs before each test function and each data row, so no remembered folder leaks from one to
    // the next.
    void init() { TestSettings(); }
    void eachPickerStartsWhereItWasLastUsed();
    void cancelledPickersRememberNothing();
    void aFolderThatIsGoneIsPassedOver();
    void anyFolderNameSurvivesTheStore_data();
    void anyFolderNameSurvivesTheStore();
    void aLaterRunStartsWhereTheEarlierOneLeftOff();
    void theCutsSavePickerStartsBesideTheFileUntilACutIsSaved();
};

void TestPickerFolders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Keep these names in step with the rows of anyFolderNameSurvivesTheStore: a chosen folder has
    // to exist, or it would be passed over when read back.
    for (const char* name : {"songs", "clips", "parts", "it's, ü [x] = %20"})
        QVERIFY(QDir(m_dir.path()).mkdir(QString::fromUtf8(name)));
    writeFile(folder("songs/a.mp3"), patternBytes(40000));
}

void TestPickerFolders::eachPickerStartsWhereItWasLastUsed()
{
    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);
    dialog.setFlags(u"528896"_s);

    // Nothing is prepared for this call, so it is a cancelled picker; the next one must still
    // start in the first folder.
    dialog.ShowOpen();
    prompts.answerOpen({folder("songs/a.mp3"), folder("songs/b.mp3")});
    dialog.ShowOpen();
    dialog.ShowOpen();
    // Where nothing was saved yet, the save and folder pickers start where files were opened.
    prompts.answerSave(folder("clips/cut.mp3"));
    dialog.ShowSave();
    dialog.ShowSave();
    prompts.answerFolder(folder("parts"));
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);
    // Saving and folder browsing came in between, yet this one must still start in songs, as the
    // kinds are kept apart.
    dialog.ShowOpen();

    QStringList openStarts;
    for (const FilePickerRequest& request : prompts.openRequests())
        openStarts.append(request.startFolder);
    QCOMPARE(openStarts,
             (QStringList{firstOpenFolder(), firstOpenFolder(), folder("songs"), folder("songs")}));
    // Guards the comparison above: two empty texts would match as well.
    QVERIFY(!firstOpenFolder().isEmpty());
    QCOMPARE(prompts.saveRequests()[0].startFolder, folder("songs"));
    QCOMPARE(prompts.saveRequests()[1].startFolder, folder("clips"));
    QCOMPARE(prompts.folderRequests()[0].startFolder, folder("songs"));
    QCOMPARE(prompts.folderRequests()[1].startFolder, folder("parts"));
    QCOMPARE(storedText("OpenFolder"), folder("songs"));
    QCOMPARE(storedText("SaveFolder"), folder("clips"));
    QCOMPARE(storedText("BrowseFolder"), folder("parts"));
}

void TestPickerFolders::cancelledPickersRememberNothing()
{
    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);

    dialog.ShowOpen();
    dialog.ShowSave();
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);
    dialog.ShowOpen();

    QCOMPARE(prompts.openRequests()[1].startFolder, firstOpenFolder());
    // Not even an empty value may be written for a cancelled picker.
    QCOMPARE(TestSettings::store().allKeys(), QStringList());
}

void TestPickerFolders::aFolderThatIsGoneIsPassedOver()
{
    TestSettings settings([&](QSettings& store) {
        // Only the open folder is usable here: the save folder is missing and the browse folder is
        // the path of a file, so both pickers fall back on songs.
        store.setValue("Setting/OpenFolder", folder("songs"));
        store.setValue("Setting/SaveFolder", folder("removed"));
        store.setValue("Setting/BrowseFolder", folder("songs/a.mp3"));
    });
    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);

    dialog.ShowSave();
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);
    // Changed only after the first two pickers, which needed it as their fallback.
    TestSettings::store().setValue("Setting/OpenFolder", folder("removed"));
    dialog.ShowOpen();

    QCOMPARE(prompts.saveRequests()[0].startFolder, folder("songs"));
    QCOMPARE(prompts.folderRequests()[0].startFolder, folder("songs"));
    QCOMPARE(prompts.openRequests()[0].startFolder, firstOpenFolder());
}

void TestPickerFolders::anyFolderNameSurvivesTheStore_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << u"parts"_s;
    QTest::newRow("quote, comma, brackets, non-ASCII, equals and percent")
        << u"it's, ü [x] = %20"_s;
}

void TestPickerFolders::anyFolderNameSurvivesTheStore()
{
    QFETCH(QString, name);

    ScriptedPrompts prompts;
    prompts.answerFolder(folder(name));
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);
    // The first call stores the folder and this one shows what came back; %20 must not turn into a
    // blank.
    cBrowseForFolder(prompts).BrowseForFolder(nullptr);

    QCOMPARE(prompts.folderRequests()[1].startFolder, folder(name));
}

void TestPickerFolders::aLaterRunStartsWhereTheEarlierOneLeftOff()
{
    {
        WindowRig earlier;
        earlier.media.addFile(folder("songs/a.mp3"), 10'000);
        drive::addAndPlay(earlier.window, earlier.prompts, folder("songs/a.mp3"));
        drive::markCut(earlier.window, 2, 5);
        drive::cutTo(earlier.window, earlier.prompts, folder("clips/cut.mp3"));
        // Waits for the cut to be reported before the window is used again and closed.
        QTRY_COMPARE(earlier.prompts.messageSummaries(),
                     QStringList{finishBox("Part of music has been saved successfully\nSaved "
                                           "\"cut.mp3\".")});
        drive::pickDivide(earlier.window, earlier.prompts, folder("songs/a.mp3"), folder("parts"));
        earlier.window.close();
    }

    // The same store, not cleared: the program starting again.
    ScriptedPrompts prompts;
    // The new prompts count from zero, so index 0 below is the later run's first request. They and
    // the media service are declared before the window and thus outlive it.
    SimulatedMediaService media;
    frmMain later(prompts, media);
    media.addFile(folder("songs/a.mp3"), 10'000);
    drive::addAndPlay(later, prompts, folder("songs/a.mp3"));
    drive::markCut(later, 2, 5);
    // No answers are prepared for the two clicks; what matters is where the pickers start.
    later.cutPanel().fltCutAndSave->click();
    later.dividePanel().fltBrowse1->click();

    QCOMPARE(prompts.openRequests()[0].startFolder, folder("songs"));
    QCOMPARE(prompts.saveRequests()[0].startFolder, folder("clips"));
    QCOMPARE(prompts.folderRequests()[0].startFolder, folder("parts"));
}

QTEST_MAIN(TestPickerFolders)
#include "test_picker_folders.moc"

void TestPickerFolders::theCutsSavePickerStartsBesideTheFileUntilACutIsSaved()
{
    WindowRig rig;
    const QString song = folder("songs/tone.mp3");
    QFile::remove(song);
    writeFile(song, readFile(fixturePath("tone440-cbr128-stereo.mp3")));
    // The length is 2500 milliseconds, so the cut from 0.5 to 2.0 seconds lies inside the song.
    rig.media.addFile(song, 2500);
    drive::addAndPlay(rig.window, rig.prompts, song);
    drive::markCut(rig.window, 0.5f, 2.0f);
    // Set after the song was picked, since picking it stores its own folder under this key.
    TestSettings::store().setValue("Setting/OpenFolder", folder("parts"));

    drive::cutTo(rig.window, rig.prompts, folder("clips/first.mp3"));
    drive::cutTo(rig.window, rig.prompts, folder("clips/second.mp3"));

    QCOMPARE(rig.prompts.saveRequests().size(), 2);
    // The open pickers were last used elsewhere: the file being cut is what counts first.
    QCOMPARE(rig.prompts.saveRequests()[0].startFolder, folder("songs"));
    // The folder of the first saved cut now outranks the song's folder.
    QCOMPARE(rig.prompts.saveRequests()[1].startFolder, folder("clips"));
}
