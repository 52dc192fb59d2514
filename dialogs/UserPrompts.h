#pragma once

#include <QString>
#include <QStringList>

class QWidget;

enum class MessageIcon
{
    Error,       // the stop sign of "Error" boxes
    Information, // the "i" of "Finish" boxes
    Question,
};

// "error", "information" or "question", for what reports a message in words.
inline QString messageIconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QStringLiteral("error");
    case MessageIcon::Information:
        return QStringLiteral("information");
    case MessageIcon::Question:
        return QStringLiteral("question");
    }
    return {};
}

// The answer to the question before edits that no file holds yet are lost.
enum class UnsavedAnswer
{
    Save,
    Discard,
    Cancel,
};

// What a file picker is asked to show.
struct FilePickerRequest
{
    QWidget* owner = nullptr;
    QStringList nameFilters; // e.g. "Mp3 File (*.mp3 *.MP3)", "All Files (*)"
    bool multipleSelection = false;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    QString startFolder; // empty: the picker chooses
};

// Every message box and picker of the program goes through this seam, so that tests can read
// the exact text, title and icon and answer the pickers without a person.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A modal box with one OK button.
    virtual void showMessage(QWidget* owner, const QString& text, const QString& title,
                             MessageIcon icon) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool askYesNo(QWidget* owner, const QString& text, const QString& title) = 0;
    // A modal question with Save, Discard and Cancel; closing it cancels.
    virtual UnsavedAnswer askSaveDiscardCancel(QWidget* owner, const QString& text,
                                               const QString& title) = 0;

    // The chosen files, full paths; empty after a cancel.
    virtual QStringList pickOpenFiles(const FilePickerRequest& request) = 0;
    // The chosen file as typed or picked; empty after a cancel.
    virtual QString pickSaveFile(const FilePickerRequest& request) = 0;
    // The chosen folder; empty after a cancel. The picker opens in startFolder, or where it
    // chooses when that is empty.
    virtual QString pickFolder(QWidget* owner, const QString& title,
                               const QString& startFolder) = 0;
};
