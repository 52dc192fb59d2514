/*
 * Checks the classes that put file and folder pickers behind an older style of interface, where
 * flags are numbers written as text and several chosen files come back as one string with NULs
 * between them. ScriptedPrompts takes the place of the real pickers: a case queues the answers,
 * calls ShowOpen, ShowSave or BrowseForFolder, then looks at the result and at the requests the
 * prompts recorded. When no answer is queued, the picker acts as if the user had cancelled. The
 * parsing of the NUL-separated string is tested alone and again on the dialog's own output.
 */
#include "ScriptedPrompts.h"
#include "WindowRig.h"
#include "dialogs/cBrowseForFolder.h"
#include "dialogs/cCommonDLG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The brackets spell out both cases of the letters, for pickers that match patterns by exact case.
const QString mp3Filter = u"Mp3 File (*.[mM][pP]3)"_s;
const QString allFilesFilter = u"All Files (*)"_s;

// Writes NULs as "|" so that a failing comparison is readable.
QString nulsAsBars(QString text)
{
    return text.replace(QChar(u'\0'), u'|');
}

// The tables can't hold real NULs in their plain literals, because a C string ends at the first
// one. This puts them in just before the text is parsed.
QString barsAsNuls(QString text)
{
    return text.replace(u'|', QChar(u'\0'));
}

} // namespace

class TestCommonDialog : public QObject
{
    Q_OBJECT

private slots:
    // The pickers remember their folders in the store; each case starts from an empty one.
    void init() { TestSettings(); }
    void parseMultiFileName_data();
    void parseMultiFileName();
    void openResultText_data();
    void openResultText();
    void openResultSplitsBackIntoWhatWasChosen();
    void pickerReceivesTheFlags_data();
    void pickerReceivesTheFlags();
    void flagsThatAreNoNumberKeepThePreviousBits();
    void flagsThatAreNoNumberBeforeAnyDialogMeanNoOptions();
    void pickersReceiveOwnerAndFilters();
    void mp3FilterMatchesEveryLetterCase();
    void saveCompletion_data();
    void saveCompletion();
    void cancelledSaveClearsTheLastResult();
    void folderPickerTitleOwnerAndResult_data();
    void folderPickerTitleOwnerAndResult();
};

void TestCommonDialog::parseMultiFileName_data()
{
    QTest::addColumn<QString>("result"); // "|" stands for NUL
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("files");

    // A marker that no result contains. It tells a list that was not touched apart from one that
    // was emptied, which a test starting from an empty list could not do.
    const QStringList untouched{u"left as it was"_s};
    QTest::newRow("one file") << "/music/a.mp3||" << true << QStringList{"/music/a.mp3"};
    // Two NULs in a row end the result, so the blanks after them, like the unused rest of a fixed
    // buffer, must not become a file.
    QTest::newRow("one file, filler after the end")
        << "/music/a.mp3||    " << true << QStringList{"/music/a.mp3"};
    // With more than one name the first entry is the folder, and the names that follow are
    // relative to it. A single file comes as one full path instead.
    QTest::newRow("three files") << "/music|a.mp3|b b.mp3|c.mp3||" << true
                                 << QStringList{"/music", "a.mp3", "b b.mp3", "c.mp3"};
    // Up to three characters count as nothing chosen: the call succeeds and the list stays as it
    // was. A missing end mark is an error only in longer texts, as the last two rows show.
    QTest::newRow("three characters") << "abc" << true << untouched;
    QTest::newRow("empty, as after a cancel") << "" << true << untouched;
    QTest::newRow("no two NULs in a row") << "/music/a.mp3|" << false << untouched;
    QTest::newRow("no NUL at all") << "/music/a.mp3" << false << untouched;
}

void TestCommonDialog::parseMultiFileName()
{
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(QStringList, files);

    QStringList dFiles{u"left as it was"_s};
    QCOMPARE(cCommonDLG::ParseMultiFileName(barsAsNuls(result), dFiles), ok);
    QCOMPARE(dFiles, files);
}

void TestCommonDialog::openResultText_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("fileName"); // "|" stands for NUL

    QTest::newRow("one file") << QStringList{"/music/a.mp3"} << "/music/a.mp3||";
    // The names keep the order of choosing, c before a before b, and are not sorted.
    QTest::newRow("three files in one folder")
        << QStringList{"/music/c.mp3", "/music/a.mp3", "/music/b.mp3"}
        << "/music|c.mp3|a.mp3|b.mp3||";
    // The folder is "/" itself here. Cutting the path off at its last slash would leave it empty.
    QTest::newRow("two files in the root") << QStringList{"/a.mp3", "/b.mp3"} << "/|a.mp3|b.mp3||";
    QTest::newRow("blanks and letters beyond ASCII")
        << QStringList{"/my music/Sæt 1.mp3", "/my music/ø.mp3"} << "/my music|Sæt 1.mp3|ø.mp3||";
    // The format has room for one folder, that of the first file, so a file from elsewhere is
    // reached with "../" from there: from /music to ../other/b.mp3.
    QTest::newRow("files from two folders: names relative to the first")
        << QStringList{"/music/a.mp3", "/other/b.mp3"} << "/music|a.mp3|../other/b.mp3||";
    QTest::newRow("cancelled") << QStringList{} << "";
}

void TestCommonDialog::openResultText()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, fileName);

    ScriptedPrompts prompts;
    prompts.answerOpen(chosen);
    cCommonDLG dialog(prompts);
    // An old result is planted so that the cancelled row proves something: its empty FileName can
    // only come from ShowOpen clearing it.
    dialog.setFileName(u"result of an earlier dialog"_s);
    dialog.setFlags(u"528896"_s);
    dialog.ShowOpen();

    QCOMPARE(nulsAsBars(dialog.FileName()), fileName);
}

void TestCommonDialog::openResultSplitsBackIntoWhatWasChosen()
{
    ScriptedPrompts prompts;
    prompts.answerOpen({"/music/a.mp3"});
    prompts.answerOpen({"/music/a.mp3", "/music/b.mp3"});
    cCommonDLG dialog(prompts);
    dialog.setFlags(u"528896"_s);

    // One list serves both parses. The second comparison would find the first file still in it if
    // parsing appended to the list and didn't replace it.
    QStringList files;
    dialog.ShowOpen();
    QVERIFY(cCommonDLG::ParseMultiFileName(dialog.FileName(), files));
    QCOMPARE(files, QStringList{"/music/a.mp3"});

    dialog.ShowOpen();
    QVERIFY(cCommonDLG::ParseMultiFileName(dialog.FileName(), files));
    QCOMPARE(files, (QStringList{"/music", "a.mp3", "b.mp3"}));
}

void TestCommonDialog::pickerReceivesTheFlags_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("multipleSelection");
    QTest::addColumn<bool>("fileMustExist");
    QTest::addColumn<bool>("overwritePrompt");

    QTest::newRow("playlist add: 528896") << "528896" << false << true << true << false;
    // 528384 is 512 less than the number in the row above, and multipleSelection is the one column
    // that differs, so this pair pins down the bit for it.
    QTest::newRow("single open: 528384") << "528384" << false << false << true << false;
    QTest::newRow("cut target: 524290") << "524290" << true << false << false << true;
    QTest::newRow("blanks around the number") << " 528384 " << false << false << true << false;
}

void TestCommonDialog::pickerReceivesTheFlags()
{
    QFETCH(QString, flags);
    QFETCH(bool, save);
    QFETCH(bool, multipleSelection);
    QFETCH(bool, fileMustExist);
    QFETCH(bool, overwritePrompt);

    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);
    dialog.setFlags(flags);
    if (save)
        dialog.ShowSave();
    else
        dialog.ShowOpen();

    const QList<FilePickerRequest>& requests =
        save ? prompts.saveRequests() : prompts.openRequests();
    // Comes before the indexing: a failed QCOMPARE leaves the function, so requests[0] is never
    // read from an empty list.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].multipleSelection, multipleSelection);
    QCOMPARE(requests[0].fileMustExist, fileMustExist);
    QCOMPARE(requests[0].overwritePrompt, overwritePrompt);
    // No answer was queued, so the picker was cancelled and the result is empty whatever the flags
    // say.
    QCOMPARE(dialog.FileName(), QString());
}

void TestCommonDialog::flagsThatAreNoNumberKeepThePreviousBits()
{
    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);
    dialog.setFlags(u"528896"_s);
    dialog.ShowOpen();
    // Text that is no number replaces the stored text, which Flags() gives back unchanged, but not
    // the bits in force. The second request therefore still carries the options of 528896.
    dialog.setFlags(u"many files please"_s);
    dialog.ShowOpen();

    QCOMPARE(dialog.Flags(), u"many files please"_s);
    QCOMPARE(prompts.openRequests().size(), 2);
    QVERIFY(prompts.openRequests()[1].multipleSelection);
    QVERIFY(prompts.openRequests()[1].fileMustExist);
    QVERIFY(!prompts.openRequests()[1].overwritePrompt);
}

void TestCommonDialog::flagsThatAreNoNumberBeforeAnyDialogMeanNoOptions()
{
    ScriptedPrompts prompts;
    cCommonDLG dialog(prompts);
    // No valid number came before this one, so there are no earlier bits to keep, and all three
    // options must be off.
    dialog.setFlags(u"x"_s);
    dialog.ShowSave();

    QCOMPARE(prompts.saveRequests().size(), 1);
    QVERIFY(!prompts.saveRequests()[0].multipleSelection);
    QVERIFY(!prompts.saveRequests()[0].fileMustExist);
    QVERIFY(!prompts.saveRequests()[0].overwritePrompt);
}

void TestCommonDialog::pickersReceiveOwnerAndFilters()
{
    ScriptedPrompts prompts;
    QWidget owner;
    cCommonDLG dialog(prompts);
    // The owner must be set before the pickers open, since it is handed over with each request.
    dialog.setHWnd(&owner);
    dialog.setFlags(u"528384"_s);
    dialog.ShowOpen();
    dialog.ShowSave();

    QCOMPARE(dialog.hWnd(), &owner);
    QCOMPARE(prompts.openRequests()[0].owner, &owner);
    QCOMPARE(prompts.openRequests()[0].nameFilters, (QStringList{mp3Filter, allFilesFilter}));
    // Nothing was picked before: the user's music folder, else home.
    QCOMPARE(prompts.openRequests()[0].startFolder,
             QFileInfo(QStandardPaths::writableLocation(QStandardPaths::MusicLocation)).isDir()
                 ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
                 : QDir::homePath());
    QCOMPARE(prompts.saveRequests()[0].owner, &owner);
    // Saving offers MP3 files alone, unlike opening, where any file may be listed.
    QCOMPARE(prompts.saveRequests()[0].nameFilters, QStringList{mp3Filter});
}

void TestCommonDialog::mp3FilterMatchesEveryLetterCase()
{
    // Takes the text after the opening bracket and drops the closing one, which leaves *.[mM][pP]3
    // from the filter's label.
    const QString pattern = mp3Filter.section(u'(', 1).chopped(1);
    // The expression is anchored at both ends, so a.mp3.bak is rejected although it contains a
    // matching piece. The bare name mp3 fails because the pattern asks for a point.
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(pattern));

    for (const QString& name : {u"a.mp3"_s, u"a.MP3"_s, u"a.Mp3"_s, u"a.mP3"_s})
        QVERIFY2(matcher.match(name).hasMatch(), qPrintable(name));
    for (const QString& name : {u"a.mp3.bak"_s, u"a.mp4"_s, u"mp3"_s})
        QVERIFY2(!matcher.match(name).hasMatch(), qPrintable(name));
}

void TestCommonDialog::saveCompletion_data()
{
    // "<dir>" is a fresh folder holding the files named in "existing".
    QTest::addColumn<QString>("chosen");
    // Files made before the dialog runs, by name inside the fresh folder. Along with the chosen
    // name they decide whether a question about replacing is due.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QList<bool>>("answers");
    // The final result. It is empty when the user cancels or declines to replace a file.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("question");

    const QString noQuestion;
    const QString replacePart = u"part.mp3 already exists.\nDo you want to replace it?"_s;

    QTest::newRow("no extension") << "<dir>/part" << QStringList{} << QList<bool>{}
                                  << "<dir>/part.mp3" << noQuestion;
    QTest::newRow("upper-case extension kept")
        << "<dir>/part.MP3" << QStringList{} << QList<bool>{} << "<dir>/part.MP3" << noQuestion;
    QTest::newRow("mixed-case extension kept")
        << "<dir>/part.mP3" << QStringList{} << QList<bool>{} << "<dir>/part.mP3" << noQuestion;
    QTest::newRow("mp3 only inside the name")
        << "<dir>/part.mp3.bak" << QStringList{} << QList<bool>{} << "<dir>/part.mp3.bak.mp3"
        << noQuestion;
    // The last point of the whole path stands in the folder's name and is followed by mp3. The
    // extension is still added, so the name of the file has to be looked at by itself.
    QTest::newRow("point only in the folder name")
        << "<dir>/My.mp3s/part" << QStringList{} << QList<bool>{} << "<dir>/My.mp3s/part.mp3"
        << noQuestion;
    // Just three characters are compared, so .mp3x passes for an MP3 name and is left alone, while
    // .wav gets a second extension.
    QTest::newRow("three letters after the last point decide")
        << "<dir>/part.mp3x" << QStringList{} << QList<bool>{} << "<dir>/part.mp3x" << noQuestion;
    QTest::newRow("other extension")
        << "<dir>/part.wav" << QStringList{} << QList<bool>{} << "<dir>/part.wav.mp3" << noQuestion;
    QTest::newRow("chosen name exists: the dialog asked already")
        << "<dir>/part.mp3" << QStringList{"part.mp3"} << QList<bool>{} << "<dir>/part.mp3"
        << noQuestion;
    // The picker was given "part", which doesn't exist, so it had nothing to ask. The question
    // must come after the extension is added, or part.mp3 would be replaced without a word.
    QTest::newRow("completed name exists, user says yes")
        << "<dir>/part" << QStringList{"part.mp3"} << QList<bool>{true} << "<dir>/part.mp3"
        << replacePart;
    QTest::newRow("completed name exists, user says no")
        << "<dir>/part" << QStringList{"part.mp3"} << QList<bool>{false} << "" << replacePart;
    // The file called "part" is not the one that will be written, so it calls for no question.
    QTest::newRow("only the name as chosen exists")
        << "<dir>/part" << QStringList{"part"} << QList<bool>{} << "<dir>/part.mp3" << noQuestion;
    QTest::newRow("cancelled") << "" << QStringList{} << QList<bool>{} << "" << noQuestion;
}

void TestCommonDialog::saveCompletion()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, fileName);
    QFETCH(QString, question);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening for writing is enough to create each file. It is closed again at the end of the
    // loop's turn, before the dialog looks for it.
    for (const QString& name : existing) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ScriptedPrompts prompts;
    // An empty choice holds no "<dir>" and stays empty, which the scripted picker hands on as a
    // cancel.
    prompts.answerSave(chosen.replace(u"<dir>"_s, dir.path()));
    for (bool yes : answers)
        prompts.answerYesNo(yes);
    QWidget owner;
    cCommonDLG dialog(prompts);
    dialog.setHWnd(&owner);
    dialog.setFlags(u"524290"_s);
    dialog.ShowSave();

    QCOMPARE(dialog.FileName(), fileName.replace(u"<dir>"_s, dir.path()));
    if (question.isEmpty()) {
        QCOMPARE(prompts.questions().size(), 0);
    } else {
        // The number is checked first, which guards the indexing below and shows that the user is
        // asked once.
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions()[0].text, question);
        QCOMPARE(prompts.questions()[0].title, u"Confirm Save As"_s);
        QCOMPARE(prompts.questions()[0].owner, &owner);
    }
    QCOMPARE(prompts.messages().size(), 0);
}

void TestCommonDialog::cancelledSaveClearsTheLastResult()
{
    ScriptedPrompts prompts;
    prompts.answerSave(u"/out/first"_s);
    cCommonDLG dialog(prompts);
    dialog.ShowSave();
    QCOMPARE(dialog.FileName(), u"/out/first.mp3"_s);

    // The one queued answer was used up by the first call, so this one is a cancel. The earlier
    // path must go, or the caller would save to it again.
    dialog.ShowSave();
    QCOMPARE(dialog.FileName(), QString());
}

void TestCommonDialog::folderPickerTitleOwnerAndResult_data()
{
    QTest::addColumn<QString>("answer");

    QTest::newRow("chosen") << "/home/someone/My Parts";
    // An empty answer is how the picker reports a cancel, and it has to reach the caller as it is.
    QTest::newRow("cancelled") << "";
}

void TestCommonDialog::folderPickerTitleOwnerAndResult()
{
    QFETCH(QString, answer);

    ScriptedPrompts prompts;
    prompts.answerFolder(answer);
    QWidget owner;
    cBrowseForFolder browser(prompts);

    // The title and the owner are checked in both rows, since they are sent before the user's
    // answer is known.
    QCOMPARE(browser.BrowseForFolder(&owner), answer);
    QCOMPARE(prompts.folderRequests().size(), 1);
    QCOMPARE(prompts.folderRequests()[0].title, u"Select a directory"_s);
    QCOMPARE(prompts.folderRequests()[0].owner, &owner);
}

QTEST_MAIN(TestCommonDialog)
#include "test_common_dialog.moc"
