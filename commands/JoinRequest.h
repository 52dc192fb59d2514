#pragma once

#include "surgery/Join.h"

#include <QString>
#include <array>

class Mp3Analysis;
class SurgeryError;

// The join's form as the user left it. The insert time is typed on the divide panel.
struct JoinForm
{
    QString file1;                     // txtSource
    QString file2;                     // txtDest
    std::array<bool, 3> modeChecked{}; // optMerge(0) to optMerge(2)
    QString minutes;                   // txtTime(0)
    QString seconds;                   // txtTime(1)
};

// What a press of the merge button asks for, or why it asks for nothing.
struct JoinRequest
{
    QString refusal;          // the error message of a refused form; empty when it is accepted
    bool timeRefused = false; // the refusal is about the insert time, whose boxes are emptied
    QString file1;
    QString file2;
    JoinMode mode = JoinMode::End;
    double minutes = 0; // the typed insert time, read in the middle mode only
    double seconds = 0;
    QString finished; // the message once the join is done
};

// Reads the form in the order the user meets its messages: file 1, file 2, the first mode
// checked, and in the middle mode an insert time that can lie within any file. Whether it lies
// within file 1 needs file 1's play length, which is asked for only after this.
JoinRequest readJoinRequest(const JoinForm& form);

// File 1's play length in whole seconds, from its analysis, waited for when it still runs. A file
// in which the player finds no audio is refused as the player's empty answer.
qint64 analysedPlaySeconds(Mp3Analysis& analysis, const QString& file1);

// The insert time lies beyond the end of file 1, found once its length was known. Its number
// ("subscript out of range") is one no failure of the file surgery carries.
inline constexpr int InsertTimeBeyondTheEnd = 9;
inline const QString OutOfRealTime = QStringLiteral("out of real time");
SurgeryError insertTimeBeyondTheEnd();
