#pragma once

#include "base/SurgeryError.h"

#include <QString>

// The jobs read regular files only. A folder, a pipe, a socket or a device has no bytes that stay
// where they are, and opening a pipe or reading it could wait for ever.

// The refusal of a source that is not a regular file, naming it.
SurgeryError notARegularFile(const QString& path);

// The size of the regular file path names; anything else is refused.
qint64 regularFileSize(const QString& path);

// Opens path to read it, once it names a regular file, and checks the open file again, since the
// name may have been given to something else in between. The open never waits for a pipe's
// writer. The caller owns the descriptor.
int openRegularFile(const QString& path);
