#pragma once

#include <QString>

class frmMain;
class ScriptedPrompts;

// Drives the main window as a user would: through its buttons, with the scripted prompts
// answering the pickers the buttons open.
namespace drive {

// Adds the file to the playlist with the add button and plays the new entry.
void addAndPlay(frmMain& window, ScriptedPrompts& prompts, const QString& file);
// Moves the seek thumb to from, presses the cut start button, moves to to, presses the end.
void markCut(frmMain& window, float from, float to);
// Clicks "&Cut and Save As" and answers the save picker with target.
void cutTo(frmMain& window, ScriptedPrompts& prompts, const QString& target);
// Fills the divide panel's source and folder through its two browse buttons.
void pickDivide(frmMain& window, ScriptedPrompts& prompts, const QString& source,
                const QString& folder);
// Fills the join panel's file 1 and file 2 through its two browse buttons.
void pickJoin(frmMain& window, ScriptedPrompts& prompts, const QString& file1,
              const QString& file2);
// Clicks the switch button cmdCut, cmdJoin or cmdDivide.
void showPanel(frmMain& window, const char* switchButton);

} // namespace drive

// A message as ScriptedPrompts::messageSummaries() shows it.
QString errorBox(const QString& text);
QString finishBox(const QString& text);
