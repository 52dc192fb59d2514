#pragma once

class QApplication;
class SingleWindow;
class frmMain;

// The desktop program: its window with the files named on the command line, or those files handed
// to this user's window when one runs already. Returns the exit code.
int runDesktopProgram(QApplication& app);

// Files that a later start hands over join the window's playlist, and the window comes to the
// front.
void takeHandOvers(SingleWindow& single, frmMain& window);
