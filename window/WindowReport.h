#pragma once

#include "dialogs/UserPrompts.h"

#include <QObject>

class frmMain;
class QTimer;

// What a user sees of the window, printed to standard output for programs that drive the real
// program (its tests): one line of JSON for the playlist as it opens and after each change, and
// one for each message box as it opens. Only when VARNOSK_REPORT is set in the environment.
namespace windowReport {

bool wanted();

} // namespace windowReport

// Prints each message, then shows it through the prompts it wraps.
class ReportedPrompts : public UserPrompts
{
public:
    explicit ReportedPrompts(UserPrompts& shown) : m_shown(shown) {}

    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     MessageIcon icon) override;
    bool askYesNo(QWidget* owner, const QString& text, const QString& title) override;
    UnsavedAnswer askSaveDiscardCancel(QWidget* owner, const QString& text,
                                       const QString& title) override;
    QStringList pickOpenFiles(const FilePickerRequest& request) override;
    QString pickSaveFile(const FilePickerRequest& request) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

private:
    UserPrompts& m_shown;
};

// Prints the window's playlist now and once after each run of changes.
class PlaylistReport : public QObject
{
    Q_OBJECT

public:
    explicit PlaylistReport(frmMain& window);

private:
    void print();

    frmMain& m_window;
    QTimer* m_pending;
};
