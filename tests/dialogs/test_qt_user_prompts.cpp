/*
 * Tests the Qt message boxes and file pickers in two ways. The static builders of QtUserPrompts
 * hand back a configured dialog whose properties are read without running it. A QtUserPrompts
 * object takes a function that is called in place of running the dialog: it can look at the
 * finished dialog, and the number it returns plays the person's answer. One test does show a real
 * open dialog, because column widths can only be measured once the view has been laid out.
 */
#include "dialogs/QtUserPrompts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Lets addColumn and QFETCH carry a MessageIcon. The macro has to stand at global scope, ahead of
// the first use of the type as a metatype.
Q_DECLARE_METATYPE(MessageIcon)

namespace {

FilePickerRequest mp3Request()
{
    FilePickerRequest request;
    // The bracket pairs accept .mp3, .MP3 and mixed forms even where file names are matched
    // case-sensitively.
    request.nameFilters = {u"Mp3 File (*.[mM][pP]3)"_s, u"All Files (*)"_s};
    return request;
}

} // namespace

class TestQtUserPrompts : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxHasIconTextTitleAndOneOk_data();
    void messageBoxHasIconTextTitleAndOneOk();
    void questionBoxOffersYesAndNoWithNoAsDefault();
    void showMessageRunsTheBox();
    void askYesNoIsTrueOnlyForYes_data();
    void askYesNoIsTrueOnlyForYes();
    void openDialogMode_data();
    void openDialogMode();
    void saveDialogConfirmsOverwriteOnlyWhenAsked_data();
    void saveDialogConfirmsOverwriteOnlyWhenAsked();
    void folderDialogShowsFoldersOnly();
    void cancelledPickersReturnNothing();
    void pickersStartInTheRequestedFolder_data();
    void pickersStartInTheRequestedFolder();
    void openPickerShowsEachDetailWhole_data();
    void openPickerShowsEachDetailWhole();
};

void TestQtUserPrompts::messageBoxHasIconTextTitleAndOneOk_data()
{
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");

    QTest::newRow("error") << MessageIcon::Error << QMessageBox::Critical;
    QTest::newRow("information") << MessageIcon::Information << QMessageBox::Information;
    QTest::newRow("question") << MessageIcon::Question << QMessageBox::Question;
}

void TestQtUserPrompts::messageBoxHasIconTextTitleAndOneOk()
{
    QFETCH(MessageIcon, icon);
    QFETCH(QMessageBox::Icon, shown);

    QWidget owner;
    const auto box =
        QtUserPrompts::messageBox(&owner, u"Please specify cut mark"_s, u"Error"_s, icon);

    QCOMPARE(box->icon(), shown);
    QCOMPARE(box->text(), u"Please specify cut mark"_s);
    QCOMPARE(box->windowTitle(), u"Error"_s);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    // standardButtons() reports only the standard ones, so the total is compared as well to catch
    // a custom button added next to Ok.
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->parentWidget(), &owner);
    QVERIFY(box->isModal());
}

void TestQtUserPrompts::questionBoxOffersYesAndNoWithNoAsDefault()
{
    const auto box = QtUserPrompts::questionBox(nullptr, u"Replace?"_s, u"Confirm Save As"_s);

    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->text(), u"Replace?"_s);
    QCOMPARE(box->windowTitle(), u"Confirm Save As"_s);
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // Return presses the default button, while Escape or closing the window presses the escape
    // button. With both set to No, only a deliberate choice of Yes confirms.
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));
}

void TestQtUserPrompts::showMessageRunsTheBox()
{
    QString text, title;
    // Starts at a value the test does not expect, so if the box is never run the comparisons below
    // fail instead of passing by accident.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The function captures the locals by reference and copies what it needs while the box exists;
    // the test reads the copies after showMessage() has returned.
    QtUserPrompts prompts([&](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast when the dialog is of another kind, so a
        // wrong dialog cannot go unnoticed.
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        text = box.text();
        title = box.windowTitle();
        icon = box.icon();
        return int(QMessageBox::Ok);
    });

    prompts.showMessage(nullptr, u"Part of music has been saved successfully"_s, u"Finish"_s,
                        MessageIcon::Information);

    QCOMPARE(text, u"Part of music has been saved successfully"_s);
    QCOMPARE(title, u"Finish"_s);
    QCOMPARE(icon, QMessageBox::Information);
}

void TestQtUserPrompts::askYesNoIsTrueOnlyForYes_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("yes");

    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
    // Rejected is 0, which is the value of neither button. A check for "not No" would turn this
    // row into a yes; only a comparison with Yes itself passes all three rows.
    QTest::newRow("closed by the title bar") << int(QDialog::Rejected) << false;
}

void TestQtUserPrompts::askYesNoIsTrueOnlyForYes()
{
    QFETCH(int, pressed);
    QFETCH(bool, yes);

    QtUserPrompts prompts([&](QDialog&) { return pressed; });
    QCOMPARE(prompts.askYesNo(nullptr, u"Replace?"_s, u"Confirm Save As"_s), yes);
}

void TestQtUserPrompts::openDialogMode_data()
{
    QTest::addColumn<bool>("multipleSelection");
    QTest::addColumn<bool>("fileMustExist");
    QTest::addColumn<QFileDialog::FileMode>("mode");

    QTest::newRow("several existing files") << true << true << QFileDialog::ExistingFiles;
    QTest::newRow("one existing file") << false << true << QFileDialog::ExistingFile;
    // AnyFile also accepts a name that does not exist yet, which is what fileMustExist being false
    // asks for.
    QTest::newRow("any one name") << false << false << QFileDialog::AnyFile;
}

void TestQtUserPrompts::openDialogMode()
{
    QFETCH(bool, multipleSelection);
    QFETCH(bool, fileMustExist);
    QFETCH(QFileDialog::FileMode, mode);

    // Locals are destroyed in reverse order, so the owner outlives the dialog that is its child. A
    // parent that went first would delete the child itself.
    QWidget owner;
    FilePickerRequest request = mp3Request();
    request.owner = &owner;
    request.multipleSelection = multipleSelection;
    request.fileMustExist = fileMustExist;
    const auto dialog = QtUserPrompts::openDialog(request, QDir::tempPath());

    QCOMPARE(dialog->fileMode(), mode);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->nameFilters(), request.nameFilters);
    // Both sides go through QDir, so the same folder is compared in the same absolute form.
    QCOMPARE(dialog->directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QCOMPARE(dialog->parentWidget(), &owner);
}

void TestQtUserPrompts::saveDialogConfirmsOverwriteOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("overwritePrompt");

    QTest::newRow("asked") << true;
    QTest::newRow("not asked") << false;
}

void TestQtUserPrompts::saveDialogConfirmsOverwriteOnlyWhenAsked()
{
    QFETCH(bool, overwritePrompt);

    FilePickerRequest request = mp3Request();
    request.overwritePrompt = overwritePrompt;
    const auto dialog = QtUserPrompts::saveDialog(request, QString());

    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The name to save under may be new, so the mode must not demand an existing file.
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    // The option is worded the other way round from the request: overwritePrompt true expects
    // DontConfirmOverwrite to be off, and false expects it to be on.
    QCOMPARE(dialog->testOption(QFileDialog::DontConfirmOverwrite), !overwritePrompt);
    QCOMPARE(dialog->nameFilters(), request.nameFilters);
}

void TestQtUserPrompts::folderDialogShowsFoldersOnly()
{
    const auto dialog =
        QtUserPrompts::folderDialog(nullptr, u"Select a directory"_s, QDir::tempPath());

    QCOMPARE(dialog->windowTitle(), u"Select a directory"_s);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    // Directory mode limits what can be chosen, while this option keeps files out of the list. Qt
    // honours it only in Directory mode, so the two belong together.
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
}

void TestQtUserPrompts::cancelledPickersReturnNothing()
{
    int runs = 0;
    QtUserPrompts prompts([&](QDialog&) {
        ++runs;
        return int(QDialog::Rejected);
    });

    QCOMPARE(prompts.pickOpenFiles(mp3Request()), QStringList());
    QCOMPARE(prompts.pickSaveFile(mp3Request()), QString());
    QCOMPARE(prompts.pickFolder(nullptr, u"Select a directory"_s, QString()), QString());
    // Empty results alone would also come from a picker that gave up before showing anything.
    // Three runs prove that each of the three calls got as far as its dialog.
    QCOMPARE(runs, 3);
}

void TestQtUserPrompts::pickersStartInTheRequestedFolder_data()
{
    QTest::addColumn<QString>("picker");

    QTest::newRow("open") << u"open"_s;
    QTest::newRow("save") << u"save"_s;
    QTest::newRow("folder") << u"folder"_s;
}

void TestQtUserPrompts::pickersStartInTheRequestedFolder()
{
    QFETCH(QString, picker);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A list rather than one string, so that a dialog that never runs (no entry) or runs twice
    // (two entries) fails the comparison too.
    QStringList startFolders;
    QtUserPrompts prompts([&](QDialog& dialog) {
        // The folder is read here because this is the moment the dialog would appear to the
        // person, after the picker has finished setting it up.
        startFolders.append(dynamic_cast<QFileDialog&>(dialog).directory().absolutePath());
        return int(QDialog::Rejected);
    });

    FilePickerRequest request = mp3Request();
    request.startFolder = dir.path();
    // The open and save pickers take the folder from the request; the folder picker gets it as an
    // argument.
    if (picker == u"open")
        prompts.pickOpenFiles(request);
    else if (picker == u"save")
        prompts.pickSaveFile(request);
    else
        prompts.pickFolder(nullptr, u"Select a directory"_s, dir.path());

    QCOMPARE(startFolders, QStringList{QDir(dir.path()).absolutePath()});
}

void TestQtUserPrompts::openPickerShowsEachDetailWhole_data()
{
    QTest::addColumn<qint64>("bytes");

    QTest::newRow("an MP3 of 14 KiB") << qint64(14'438);
    // 1,048,000 bytes are 576 short of 1 MiB (1,048,576), or about 1023.4 KiB: four digits before
    // the point, so a long text for the size column.
    QTest::newRow("just under 1 MiB") << qint64(1'048'000);
    // 850 * 1,048,576 = 891,289,600.
    QTest::newRow("an audiobook of 850 MiB") << qint64(891'289'600);
    QTest::newRow("a few bytes") << qint64(7);
}

// The size, type and date of a file read in full in the detail view, not shortened with dots.
void TestQtUserPrompts::openPickerShowsEachDetailWhole()
{
    QFETCH(qint64, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name matches the first filter of mp3Request(), so the picker lists the file.
    QFile file(dir.filePath(u"Chapter 1.mp3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(bytes)); // sparse: the size is what the picker shows
    file.close();

    FilePickerRequest request = mp3Request();
    request.multipleSelection = true;
    const auto dialog = QtUserPrompts::openDialog(request, dir.path());
    dialog->show();
    // Widths are settled only when the window is really on screen, so the test waits for that
    // before it looks at the view.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // treeView is the object name that Qt's own widget dialog gives its detail list. A native
    // platform dialog is not built from these widgets, so the lookups depend on Qt's dialog being
    // used.
    auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
    auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(view && model);
    // The dialog holds a plain list view as well; a visible tree shows that it opened in the
    // detail view.
    QVERIFY(view->isVisible());

    const QModelIndex name = model->index(file.fileName());
    // The file system model collects file details in the background, so the size in column 1 may
    // arrive late. The macro keeps the event loop running until it does.
    QTRY_VERIFY(name.isValid() && !name.siblingAtColumn(1).data().toString().isEmpty());
    const QFontMetrics metrics(view->font());
    // The item delegate keeps this margin free on either side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // Column 0 is the file name, which may be shortened; the promise covers only the columns after
    // it.
    for (int column = 1; column < view->header()->count(); ++column) {
        const QModelIndex cell = name.siblingAtColumn(column);
        const QString text = cell.data().toString();
        // A function rather than a stored number, so that each retry below measures the current
        // width while the columns may still be resized. With a margin of 3, a cell 100 pixels wide
        // has room for 94.
        const auto room = [&] { return view->visualRect(cell).width() - 2 * margin; };
        QTRY_VERIFY2(metrics.horizontalAdvance(text) <= room(),
                     qPrintable(u"\"%1\" is %2 pixels wide in a column with room for %3"_s.arg(text)
                                    .arg(metrics.horizontalAdvance(text))
                                    .arg(room())));
    }
}

QTEST_MAIN(TestQtUserPrompts)
#include "test_qt_user_prompts.moc"
