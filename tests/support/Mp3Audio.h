#pragma once

#include <QByteArray>

// What a join inserts of a file: the bytes between its leading and its trailing tags, less its
// header frame; a file that is data, not MP3, whole.
QByteArray joinedAudioOf(const QByteArray& file);
