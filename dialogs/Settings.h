#pragma once

#include <QString>

// The user settings kept between runs: group "Setting" of the "Varnosk" store.

// "Volume", 0 to 1000; 500 when never stored, the number at the start of the text otherwise.
double readStoredVolume();
// "TimeElapsed": true while the clock shows elapsed time; true when never stored or unreadable.
bool readStoredTimeElapsed();
// Writes "Volume" as whole-number text (the fraction dropped) and "TimeElapsed" as "True"/"False".
void writeStoredSettings(double volume, bool timeElapsed);

// "WindowWidth": the main window's width in pixels as last closed; 0 when never stored or no
// number.
int readStoredWindowWidth();
void writeStoredWindowWidth(int width);
// "WindowHeight": the same of its height.
int readStoredWindowHeight();
void writeStoredWindowHeight(int height);

// The pickers, each with the folder it starts in: "OpenFolder" (the open pickers: where the last
// file was opened), "SaveFolder" (the save picker: where the last cut went) and "BrowseFolder"
// (the folder picker: the folder chosen last).
enum class PickerFolder
{
    Open,
    Save,
    Browse,
};

// The picker's stored folder while it exists; else firstFolder, where given and a folder; else,
// for the save and folder pickers, the open pickers' one; else the user's music folder, or home
// where there is none.
QString readStoredPickerFolder(PickerFolder picker, const QString& firstFolder = QString());
void writeStoredPickerFolder(PickerFolder picker, const QString& folder);

// The file that holds the store.
QString settingsStorePath();
