#pragma once

class QApplication;
class SingleWindow;
class frmMain;

// --help and --version are answered before any window system is touched, so that they work
// without a display; the program then ends here. Returns when the command line asks for the window.
void answerTextRequests(int argc, char* argv[]);

// The desktop program: its window with the files named on the command line, or those files handed
// to this user's window when one runs already. Returns the exit code.
int runDesktopProgram(QApplication& app);

// Files that a later start hands over join the window's playlist, and the window comes to the
// front.
void takeHandOvers(SingleWindow& single, frmMain& window);
