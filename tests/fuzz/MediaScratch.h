#pragma once

#include <QString>

// The folder the media fuzz targets work in. The first call makes it, puts in it a few small files
// of each kind the media service meets (MP3s, an empty file, a text file, a folder, all named
// ".mp3") and puts the audio on SDL's silent dummy output. It is removed when the process ends.
QString mediaScratchFolder();
