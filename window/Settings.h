#pragma once

// The user settings kept between runs: group "Setting" of the "Varnosk" store.

// "Volume", 0 to 1000; 500 when never stored, the number at the start of the text otherwise.
double readStoredVolume();
// "TimeElapsed": true while the clock shows elapsed time; true when never stored or unreadable.
bool readStoredTimeElapsed();
// Writes "Volume" as whole-number text (the fraction dropped) and "TimeElapsed" as "True"/"False".
void writeStoredSettings(double volume, bool timeElapsed);
