#pragma once

#include "surgery/Divide.h"

#include <QString>
#include <array>

// The divide panel's form as the user left it, for every way but the equal parts, whose count
// the panel has always read on its own terms ("Please inter divide number").
struct DivideForm
{
    QString source; // txtSourcediv
    QString folder; // txtDir
    DivideMode mode = DivideMode::EqualParts;
    int parts = 2;                   // the equal parts' count, read already
    std::array<QString, 2> partTime; // txtPartTime(0) minutes, txtPartTime(1) seconds
    QString pauseLength;             // txtPauseLength, seconds
    QString pauseLevel;              // txtPauseLevel, dB
    QString shortestPart;            // txtShortestPart, seconds
    QString cueSheet;                // txtCue
    bool nearPause = false;          // chkNearPause
    QString nearPauseSeconds;        // txtNearPause
};

// What a press of the divide button asks for, or why it asks for nothing.
struct DivideFormReading
{
    QString refusal; // the error message of a refused form; empty when it is accepted
    DivideRequest request;
};

// Reads the boxes the form's way uses, each a plain decimal number (an empty length box counts
// as 0), and the near-pause box where that is checked. A box that holds no number is refused in
// the divide's own words, naming the text; the values themselves (a level outside -90 to 0 dB, a
// length longer than the file) are checked by the divide, before it writes.
DivideFormReading readDivideForm(const DivideForm& form);
