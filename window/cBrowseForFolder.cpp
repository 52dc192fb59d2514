/*
 * Asks the prompts for a folder under a fixed title.
 */
#include "window/cBrowseForFolder.h"

#include "window/UserPrompts.h"

QString cBrowseForFolder::BrowseForFolder(QWidget* hWnd)
{
    return m_prompts.pickFolder(hWnd, "Select a directory");
}
