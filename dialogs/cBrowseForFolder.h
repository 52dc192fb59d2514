#pragma once

#include <QString>

class QWidget;
class UserPrompts;

// The folder picker, made for one use by the command that needs a folder. It opens in the folder
// chosen last, also in an earlier run.
class cBrowseForFolder
{
public:
    explicit cBrowseForFolder(UserPrompts& prompts) : m_prompts(prompts) {}

    // The chosen folder's path; empty after a cancel.
    QString BrowseForFolder(QWidget* hWnd);

private:
    UserPrompts& m_prompts;
};
