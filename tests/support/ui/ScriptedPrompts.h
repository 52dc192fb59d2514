#pragma once

#include "dialogs/UserPrompts.h"

#include <QList>
#include <QQueue>
#include <functional>

struct ShownMessage
{
    QWidget* owner = nullptr;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
};

struct AskedQuestion
{
    QWidget* owner = nullptr;
    QString text;
    QString title;
};

struct FolderRequest
{
    QWidget* owner = nullptr;
    QString title;
    QString startFolder;
};

// Prompts without a person: records every message, question and picker request, and answers
// from queues the test fills beforehand. An empty queue (or an empty answer) means the user
// cancelled; an unanswered question reads as No, the answer that replaces nothing, and an
// unanswered question about unsaved edits as Cancel.
class ScriptedPrompts : public UserPrompts
{
public:
    void answerOpen(const QStringList& files) { m_openAnswers.enqueue(files); }
    void answerSave(const QString& file) { m_saveAnswers.enqueue(file); }
    void answerFolder(const QString& folder) { m_folderAnswers.enqueue(folder); }
    void answerYesNo(bool yes) { m_yesNoAnswers.enqueue(yes); }
    void answerUnsaved(UnsavedAnswer answer) { m_unsavedAnswers.enqueue(answer); }
    // Runs action inside the next picker, before it answers: what a modal picker's own event loop
    // runs while it is open (a timer, a screen reader's delayed press).
    void duringNextPicker(std::function<void()> action) { m_duringNextPicker = std::move(action); }

    const QList<ShownMessage>& messages() const { return m_messages; }
    // Each message as "<title> (<icon>): <text>", so that a test compares them all at once.
    QStringList messageSummaries() const;
    const QList<AskedQuestion>& questions() const { return m_questions; }
    const QList<FilePickerRequest>& openRequests() const { return m_openRequests; }
    const QList<FilePickerRequest>& saveRequests() const { return m_saveRequests; }
    const QList<FolderRequest>& folderRequests() const { return m_folderRequests; }

    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     MessageIcon icon) override;
    bool askYesNo(QWidget* owner, const QString& text, const QString& title) override;
    UnsavedAnswer askSaveDiscardCancel(QWidget* owner, const QString& text,
                                       const QString& title) override;
    QStringList pickOpenFiles(const FilePickerRequest& request) override;
    QString pickSaveFile(const FilePickerRequest& request) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

private:
    void runDuringPicker();

    std::function<void()> m_duringNextPicker;
    QQueue<QStringList> m_openAnswers;
    QQueue<QString> m_saveAnswers;
    QQueue<QString> m_folderAnswers;
    QQueue<bool> m_yesNoAnswers;
    QQueue<UnsavedAnswer> m_unsavedAnswers;

    QList<ShownMessage> m_messages;
    QList<AskedQuestion> m_questions;
    QList<FilePickerRequest> m_openRequests;
    QList<FilePickerRequest> m_saveRequests;
    QList<FolderRequest> m_folderRequests;
};
