#pragma once

#include "ScriptedPrompts.h"

#include <QRandomGenerator>
#include <functional>

class ActionLog;
class MonkeyScratch;

// Prompts that answer every picker at random from the scratch folder's choices, a cancel now
// and then, and keep every message the window shows. The answers come from a generator of their
// own, so that which pickers open does not change which actions follow. A cut target answered
// here becomes an expected output of the run. Like a modal box or picker, a prompt now and then
// runs an event loop of its own while the user reads or looks: timers and copies go on meanwhile.
class MonkeyPrompts : public ScriptedPrompts
{
public:
    // playingFile names the file the player holds, or nothing, for a cut onto it.
    MonkeyPrompts(MonkeyScratch& scratch, ActionLog& log, quint32 seed,
                  std::function<QString()> playingFile);

    bool askYesNo(QWidget* owner, const QString& text, const QString& title) override;
    UnsavedAnswer askSaveDiscardCancel(QWidget* owner, const QString& text,
                                       const QString& title) override;
    QStringList pickOpenFiles(const FilePickerRequest& request) override;
    QString pickSaveFile(const FilePickerRequest& request) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     MessageIcon icon) override;

private:
    bool cancels(); // about one answer in eight is a cancel
    void think();
    QString oneOf(const QStringList& choices);

    MonkeyScratch& m_scratch;
    ActionLog& m_log;
    QRandomGenerator m_random;
    std::function<QString()> m_playingFile;
};
