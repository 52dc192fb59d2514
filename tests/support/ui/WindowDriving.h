#pragma once

#include <QString>
#include <functional>

class frmMain;
class ScriptedPrompts;

// Drives the main window as a user would: through its buttons, with the scripted prompts
// answering the pickers the buttons open.
namespace drive {

// Adds the file to the playlist with the add button and plays the new entry.
void addAndPlay(frmMain& window, ScriptedPrompts& prompts, const QString& file);
// Shows the window active, adds the file and plays it, waits until its analysis has all its levels
// and the strip has them, and pauses it near its start.
void openPausedWithLevels(frmMain& window, ScriptedPrompts& prompts, const QString& file);
// Moves the play position through the seek bar to from seconds, presses the cut start button,
// moves it to to, presses the end. A file that plays starts again there, and the press comes
// before any of that sound is handed to the output, so it finds the sound exactly there.
void markCut(frmMain& window, float from, float to);
// Clicks "&Cut and Save As", answers the save picker with target and waits for the cut to report.
void cutTo(frmMain& window, ScriptedPrompts& prompts, const QString& target);
// Waits until a copy that a press started has reported back; at once when none runs.
void awaitCopy(frmMain& window);
// Runs action on the window's thread when the next copy first reports progress, once the bar
// shows it: a moment when the copy is surely still running.
void atFirstProgress(frmMain& window, const std::function<void()>& action);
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
