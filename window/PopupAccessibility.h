#pragma once

// Lists the open pop-up menus among the application's accessible children, next to its windows.
// Qt leaves pop-ups out of that list, so a screen reader walking the tree never meets a menu that a
// button opened. Only the first call does anything.
void installPopupAccessibility();
