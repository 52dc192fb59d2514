#pragma once

#include "mp3/Mp3FrameIndex.h"

#include <QByteArray>

// The file with a VBRI frame in place of its Info frame (index is the file's), as Fraunhofer
// encoders write one.
QByteArray withVbriFrame(const QByteArray& file, const Mp3FrameIndex& index);
