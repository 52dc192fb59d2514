#pragma once

#include "cli/CliRequest.h"

#include <QByteArray>
#include <QString>
#include <vector>

class ChunkFiles;

// A label list as waveform editors export their labels: a line a range, its start and end in
// seconds with a decimal point and a label, separated by tabs ("12.500000\t14.250000\tadvert").
// Times are read to the microsecond; the label may be missing or empty. Blank lines, and the
// lines of a label's frequency range (which start with a backslash), are passed over.

// The ranges of the list's bytes, in the order they stand; a line that is no range is named in
// error with its number, and nothing is returned.
std::vector<SecondsRange> parseLabelList(const QByteArray& text, const QString& file,
                                         QString& error);

// The ranges of the list in file, read through files; throws SurgeryError when it cannot be read
// or a line is no range.
std::vector<SecondsRange> readLabelList(const QString& file, const ChunkFiles& files);
