#pragma once

class QWidget;

// Moves a top-level window, at its current size, to the middle of the screen it is on.
void centreOnScreen(QWidget& window);
