#pragma once

#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"
#include "surgery/Divide.h"
#include "surgery/Edges.h"
#include "surgery/PartNames.h"

#include <QString>
#include <QStringList>
#include <optional>

class AudioTimes;
class ProgressSink;

// The cut copies source bytes startByte to endByte - 1 (1-based) into its target.
struct CutRange
{
    qint64 startByte = 0;
    qint64 endByte = 0;
    qint64 size() const { return endByte - startByte; }
};

// For data: startByte = max(1, from × L div S), endByte = to × L div S.
CutRange proportionalCutRange(double fromSeconds, double toSeconds, qint64 fileLength,
                              qint64 playSeconds, const QString& file);

// The bytes that hold the audio from fromSeconds up to toSeconds: for an MP3 file from the start
// of the frame that holds the one time to the start of the frame that holds the other (to the end
// of the audio at most, so the tags after it stay out); for data in proportion.
CutRange cutRange(const AudioTimes& times, double fromSeconds, double toSeconds);

// The part's name in folder: pattern with %n the part's number ("Varnosk<part>.mp3" unless told
// otherwise), with a "/" between them only when folder lacks one.
QString partFileName(const QString& folder, int part, const QString& pattern = DefaultPartName);

// The divide refuses more parts than this before it writes anything.
inline constexpr int MostParts = 32767;

// Progress goes to bar; every failure is thrown as a SurgeryError. On return the copy is done:
// the caller tells the user and resets the bar.

// The length of a source to cut: a source that is missing, a folder or empty is refused, named.
qint64 cutSourceLength(const QString& source, const ChunkFiles& files);
// The same for job ("cut" or "divide").
qint64 sourceLengthFor(const QString& job, const QString& source, const ChunkFiles& files);

// Cuts the audio of source from fromSeconds up to toSeconds into target: to the samples nearest
// them, or with Edges::Frames the bytes of cutRange. A cut carries the source's leading ID3v2 tags
// from any start, their length frame telling the cut's length; a cut from 0 keeps the header frame
// too, rewritten to describe the cut. playSeconds, the play length in whole seconds, places the
// times of data. An empty source, and a mark that holds no audio, are refused before anything is
// written.
void CutSeconds(const QString& source, const QString& target, double fromSeconds, double toSeconds,
                qint64 playSeconds, ProgressSink& bar, const ChunkFiles& files = ChunkFiles(),
                Edges edges = Edges::Samples);
// The same, with the times of the source already read, for a caller that needed them first (and
// checked the source with cutSourceLength).
void CutSeconds(const AudioTimes& source, const QString& target, double fromSeconds,
                double toSeconds, ProgressSink& bar, const ChunkFiles& files = ChunkFiles(),
                Edges edges = Edges::Samples);

// A mark in samples per channel at rate, as the player sets it.
struct SampleMark
{
    qint64 start = 0;
    qint64 end = 0;
    int rate = 0;
};

// Why a mark cannot be cut, known before anything is asked or written: of an MP3 file cut to the
// sample, a mark that holds no sample; cut at frames, a mark shorter than one frame, which holds
// no whole frame. Nothing when the cut may go on.
std::optional<SurgeryError> markRefusal(const AudioTimes& source, const SampleMark& mark,
                                        Edges edges = Edges::Samples);

// Cuts the mark: of an MP3 file of Layer III from its first sample to its last, or with
// Edges::Frames (and of Layer I and II) from the frame that holds its start to the frame that
// holds its end; of data the whole seconds it holds, in proportion (see CutSeconds).
void CutSamples(const AudioTimes& source, const QString& target, const SampleMark& mark,
                ProgressSink& bar, const ChunkFiles& files = ChunkFiles(),
                Edges edges = Edges::Samples);
