#pragma once

// Gives the skinned controls their roles and values for assistive technology. Each control
// calls it on construction; only the first call does anything.
void installControlAccessibility();
