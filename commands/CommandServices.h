#pragma once

#include <functional>

class cCommonDLG;
class cMCI;
class EditModel;
class QWidget;
class UserPrompts;

// What the window lends its commands.
struct CommandServices
{
    QWidget* owner; // the main window, owner of every dialog
    UserPrompts* prompts;
    cCommonDLG* dialog; // the window's shared file dialog
    cMCI* player;       // the player's channel: its file is the one that is cut
    EditModel* edits;   // the player's file, its cut mark and the ranges to remove
    // Stops the player and closes its file, before a job writes over that file.
    std::function<void()> closePlayerFile;
};
