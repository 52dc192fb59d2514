/*
 * Asks for a folder through the prompts, starting at the remembered one, and remembers the choice;
 * a cancel leaves the stored folder alone.
 */
#include "dialogs/cBrowseForFolder.h"

#include "dialogs/Settings.h"
#include "dialogs/UserPrompts.h"

QString cBrowseForFolder::BrowseForFolder(QWidget* hWnd)
{
    const QString folder = m_prompts.pickFolder(hWnd, "Select a directory",
                                                readStoredPickerFolder(PickerFolder::Browse));
    if (!folder.isEmpty())
        writeStoredPickerFolder(PickerFolder::Browse, folder);
    return folder;
}
