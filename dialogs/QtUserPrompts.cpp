/*
 * Asks the user through Qt message boxes and file dialogs. The builder functions only configure a
 * dialog; running it goes through m_runDialog, which by default calls exec() and waits, and which
 * a caller can replace with a runner that answers by itself. The asking methods then turn the
 * runner's result code and the dialog's selection into plain answers, where a dialog that was not
 * accepted becomes no, cancel or an empty result.
 */
#include "dialogs/QtUserPrompts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the cases above.
    return QMessageBox::NoIcon;
}

// Qt sizes the detail view's columns for sample texts of its own, which real sizes and dates
// outgrow ("14....KiB"): each folder, once read, gets columns that fit what it shows. The name
// column keeps its width, as long names are what a dialog may shorten.
void fitColumnsToEachFolder(QFileDialog& dialog)
{
    // Finds Qt's own child widget by its object name. When the dialog has no such view or model,
    // the columns are left alone.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    // The view is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
}

std::unique_ptr<QFileDialog> fileDialog(const FilePickerRequest& request, const QString& folder)
{
    auto dialog = std::make_unique<QFileDialog>(request.owner);
    // Connected before the folder is set, so that the loading of the first folder is caught too.
    fitColumnsToEachFolder(*dialog);
    dialog->setDirectory(folder);
    dialog->setNameFilters(request.nameFilters);
    // The patterns spell out every letter case themselves; the descriptions are what people read.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    return dialog;
}

} // namespace

QtUserPrompts::QtUserPrompts() : QtUserPrompts([](QDialog& dialog) { return dialog.exec(); }) {}

QtUserPrompts::QtUserPrompts(DialogRunner runDialog) : m_runDialog(std::move(runDialog)) {}

std::unique_ptr<QMessageBox> QtUserPrompts::messageBox(QWidget* owner, const QString& text,
                                                       const QString& title, MessageIcon icon)
{
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), title, text, QMessageBox::Ok, owner);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> QtUserPrompts::questionBox(QWidget* owner, const QString& text,
                                                        const QString& title)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text,
                                             QMessageBox::Yes | QMessageBox::No, owner);
    // A slip of the Enter key must not replace a file.
    box->setDefaultButton(QMessageBox::No);
    // Escape and closing the box also count as No.
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QFileDialog> QtUserPrompts::openDialog(const FilePickerRequest& request,
                                                       const QString& folder)
{
    auto dialog = fileDialog(request, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Multiple selection takes precedence: it asks for existing files whatever fileMustExist says.
    if (request.multipleSelection)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else
        dialog->setFileMode(request.fileMustExist ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    return dialog;
}

std::unique_ptr<QFileDialog> QtUserPrompts::saveDialog(const FilePickerRequest& request,
                                                       const QString& folder)
{
    auto dialog = fileDialog(request, folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The Qt option is the negative one, hence the inversion: overwritePrompt true leaves the
    // confirmation on.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return dialog;
}

std::unique_ptr<QFileDialog> QtUserPrompts::folderDialog(QWidget* owner, const QString& title,
                                                         const QString& folder)
{
    auto dialog = std::make_unique<QFileDialog>(owner, title, folder);
    fitColumnsToEachFolder(*dialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

void QtUserPrompts::showMessage(QWidget* owner, const QString& text, const QString& title,
                                MessageIcon icon)
{
    // The temporary box lives until the end of the full expression, so it outlasts the run; the
    // result is not needed, as OK is the only button.
    m_runDialog(*messageBox(owner, text, title, icon));
}

bool QtUserPrompts::askYesNo(QWidget* owner, const QString& text, const QString& title)
{
    // A result other than Yes, such as a plain rejection from a runner, counts as no.
    return m_runDialog(*questionBox(owner, text, title)) == QMessageBox::Yes;
}

UnsavedAnswer QtUserPrompts::askSaveDiscardCancel(QWidget* owner, const QString& text,
                                                  const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (m_runDialog(box)) {
    case QMessageBox::Save:
        return UnsavedAnswer::Save;
    case QMessageBox::Discard:
        return UnsavedAnswer::Discard;
    // Escape or closing the box ends here as Cancel, and so does a code that matches neither
    // button above, so only an explicit Discard discards.
    default:
        return UnsavedAnswer::Cancel;
    }
}

QStringList QtUserPrompts::pickOpenFiles(const FilePickerRequest& request)
{
    return runFileDialog(*openDialog(request, request.startFolder));
}

QString QtUserPrompts::pickSaveFile(const FilePickerRequest& request)
{
    // value(0) gives an empty string for the empty list of a cancelled dialog.
    return runFileDialog(*saveDialog(request, request.startFolder)).value(0);
}

QString QtUserPrompts::pickFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    // Kept in a variable because the selection is read after the run.
    auto dialog = folderDialog(owner, title, startFolder);
    if (m_runDialog(*dialog) != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

QStringList QtUserPrompts::runFileDialog(QFileDialog& dialog)
{
    // A cancelled dialog can still report a selection, so the result code decides.
    if (m_runDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
