#pragma once

#include <QByteArrayView>
#include <QString>

// Every fuzz target is one function that takes one input and returns what went wrong, or an
// empty text when the code under test kept its promises. The libFuzzer programs and the replay
// of their findings in the test suite call the same functions.
using FuzzEntry = QString (*)(QByteArrayView input);

// Command texts, one a line, sent to the process-wide media service.
QString fuzzMediaCommands(QByteArrayView input);
// The bytes as a file that the media service opens, measures, plays for a moment and closes.
QString fuzzMediaFile(QByteArrayView input);
// UTF-8 text read as a typed or stored number.
QString fuzzLenientNumber(QByteArrayView input);
// UTF-8 text taken apart as an open dialog's result.
QString fuzzMultiFileName(QByteArrayView input);
// The bytes as a whole file, indexed for its frames, tags and play time.
QString fuzzFrameIndex(QByteArrayView input);
// The bytes as a whole file, scanned by our own scan and by the decoder library.
QString fuzzFastScan(QByteArrayView input);
// The bytes as a header frame and the frames after it, rewritten and given a new Xing frame.
QString fuzzMp3Header(QByteArrayView input);

// The bytes as an ID3v2 tag whose length frame is set to a new length.
QString fuzzId3v2Length(QByteArrayView input);

// The bytes as an ID3v2 tag taken apart into its frames and written anew.
QString fuzzId3v2Tag(QByteArrayView input);

// The bytes as a cue sheet, read for its tracks.
QString fuzzCueSheet(QByteArrayView input);

// The entry of a target by its name ("media_commands", "media_file", "lenient_number",
// "multi_file_name", "frame_index", "fast_scan", "mp3_header", "id3v2_length", "id3v2_tag",
// "cue_sheet"); null for another name.
FuzzEntry fuzzEntry(QStringView target);
