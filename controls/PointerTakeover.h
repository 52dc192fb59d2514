#pragma once

#include <functional>

// Runs an owner's handler of a mouse press and tells whether it took the pointer away from
// the control: opened a pop-up menu or ran a modal loop (a menu at the pointer, a message
// box). The release of that press then goes elsewhere, so the control ends the press itself.
bool handlerTookThePointer(const std::function<void()>& handler);
