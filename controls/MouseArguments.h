#pragma once

#include <Qt>

// The mouse event arguments controls report to their owners: Button has 1 for the left,
// 2 for the right and 4 for the middle button; Shift has 1 for Shift, 2 for Ctrl, 4 for Alt.
short buttonCode(Qt::MouseButtons buttons);
short shiftCode(Qt::KeyboardModifiers modifiers);
