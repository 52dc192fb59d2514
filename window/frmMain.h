#pragma once

#include <QMainWindow>

// The program's one working window: three task panels below three switch buttons.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 292;
    static constexpr int ClientHeight = 482;

    explicit frmMain(QWidget* parent = nullptr);

    // Places the window in the middle of the screen it is on.
    void centreOnScreen();
};
