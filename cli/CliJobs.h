#pragma once

#include "cli/CliRequest.h"
#include "surgery/Divide.h"

#include <QString>
#include <functional>

class ChunkFiles;
class ProgressSink;

// Runs a cut, divide or join with the engine calls the window makes for the same request, so the
// files written are the same: the play length is the one the player reports for the file, and a
// time lands at the start of the frame that holds it. Progress goes to bar and bytes move through
// files. Every failure is thrown as a SurgeryError whose description names the file and the
// reason. What the user should know of a job that succeeds (a folder it made, what it wrote,
// boundaries that found no pause) goes to tell. A job that would replace files no trash can take is refused
// before it writes, unless the request allows it. levels gives the divide the levels of the
// source's frames where its mode looks for pauses.
void runCliJob(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files,
               const std::function<void(const QString&)>& tell);
