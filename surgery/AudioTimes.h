#pragma once

#include "base/SurgeryError.h"
#include "mp3/Mp3FrameIndex.h"

#include <QString>
#include <memory>
#include <vector>

class Mp3Analysis;
class ProgressSink;

// Where the times of one file lie in its bytes. In an MP3 file a time lies at the start of the
// frame that holds it, found through the file's frame index; in data, in proportion to the play
// length. Every job that turns a time into a byte position asks this map.
class AudioTimes
{
public:
    // playSeconds, the play length in whole seconds as the player reports it, places the times
    // of data; an MP3 file places them by its own frames. The frames come from the file's shared
    // analysis, waited for here when it still runs, and made afresh when the file has changed
    // since. Throws SurgeryError when the file cannot be read.
    // A bar given is told when the job has to wait for the analysis.
    AudioTimes(const QString& file, qint64 playSeconds, ProgressSink* bar = nullptr);
    // The same over the file's frame index built already, perhaps only up to the latest time the
    // job places (Mp3FrameIndex::ofFileUpTo).
    AudioTimes(const QString& file, Mp3FrameIndex index, qint64 playSeconds);

    const QString& file() const { return m_file; }
    const Mp3FrameIndex& index() const { return m_index; }
    bool isMp3() const { return m_index.isMp3(); }
    qint64 fileSize() const { return m_index.fileSize(); }
    qint64 playSeconds() const { return m_playSeconds; }

    // The number of bytes of the file before the audio of seconds: the offset of the frame that
    // holds it (0 at the start, so the leading tag and header frame go with the first second, and
    // the whole file from the end on); for data nearest(seconds × length) div playSeconds, with
    // its errors.
    qint64 bytesBefore(double seconds) const;
    // The same for an MP3 file at a sample per channel at the file's rate.
    qint64 bytesBeforeSample(qint64 sample) const;

    // The peak level of each frame of the index in dBFS, from the file's analysis (waited for,
    // or made on this thread); empty for an index of the job's own and for a file that could not
    // be read. A bar given is told when the job has to wait for them.
    std::vector<float> framePeaksDb(ProgressSink* bar = nullptr) const;

private:
    QString m_file;
    qint64 m_playSeconds;
    // What keeps the index alive: the shared analysis, or an index built for this job alone.
    std::shared_ptr<Mp3Analysis> m_analysis;
    std::shared_ptr<const Mp3FrameIndex> m_ownIndex;
    const Mp3FrameIndex& m_index;
};

// Why the play length of a file cannot be told, in the words the window and varnosk-cli share:
// reason is "The file is empty." or "The file holds no MPEG audio that can be played.".
SurgeryError unknownPlayLength(const QString& file, const QString& reason);
inline const QString FileIsEmpty = QStringLiteral("The file is empty.");
inline const QString NoPlayableAudio =
    QStringLiteral("The file holds no MPEG audio that can be played.");
