#pragma once

#include <QString>

// The folder the media fuzz targets work in. The first call makes it, puts in it a few small files
// of each kind the media service meets (MP3s, an empty file, a text file, a folder, all named
// ".mp3"), makes it the current folder, so that a bare name a fuzzer invents is looked up there,
// and puts the audio on SDL's silent dummy output. It is removed when the process ends.
QString mediaScratchFolder();
