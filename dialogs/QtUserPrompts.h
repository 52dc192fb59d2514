#pragma once

#include "dialogs/UserPrompts.h"

#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;

// The prompts as the user sees them: Qt message boxes and file dialogs.
class QtUserPrompts : public UserPrompts
{
public:
    // Runs a dialog modally and returns its result code; tests stand in for the person here.
    using DialogRunner = std::function<int(QDialog&)>;

    QtUserPrompts();
    explicit QtUserPrompts(DialogRunner runDialog);

    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     MessageIcon icon) override;
    bool askYesNo(QWidget* owner, const QString& text, const QString& title) override;
    UnsavedAnswer askSaveDiscardCancel(QWidget* owner, const QString& text,
                                       const QString& title) override;
    QStringList pickOpenFiles(const FilePickerRequest& request) override;
    QString pickSaveFile(const FilePickerRequest& request) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

    // The boxes and dialogs exactly as they are shown, built without running them.
    static std::unique_ptr<QMessageBox> messageBox(QWidget* owner, const QString& text,
                                                   const QString& title, MessageIcon icon);
    static std::unique_ptr<QMessageBox> questionBox(QWidget* owner, const QString& text,
                                                    const QString& title);
    static std::unique_ptr<QFileDialog> openDialog(const FilePickerRequest& request,
                                                   const QString& folder);
    static std::unique_ptr<QFileDialog> saveDialog(const FilePickerRequest& request,
                                                   const QString& folder);
    static std::unique_ptr<QFileDialog> folderDialog(QWidget* owner, const QString& title,
                                                     const QString& folder);

private:
    QStringList runFileDialog(QFileDialog& dialog);

    DialogRunner m_runDialog;
};
