#pragma once

#include <QStringList>

// Runs ffmpeg quietly with the arguments, overwriting its output; false when it fails or is not
// installed.
bool runFfmpeg(const QStringList& arguments);
