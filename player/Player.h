#pragma once

#include "player/MarkEdgeKeys.h"
#include "player/OpenedFile.h"

#include <QObject>
#include <functional>
#include <memory>

class cMCI;
class LevelStrip;
class EditModel;
struct SamplePlace;
class Mp3Analysis;
class QueuedCall;
class MorphButton;
class QCheckBox;
class QListWidget;
class QTimer;
class SeekLine;
class StripWaveform;
class TimeDisplay;

// The cut panel's player. It keeps no playback state of its own: whether a file plays, is
// paused or stopped is asked of the media channel each time it matters.
class Player : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        cMCI* channel;
        SeekLine* Pos;
        SeekLine* Volume;
        QCheckBox* chkMute;
        QListWidget* lstPlayList;
        QListWidget* lstPlayListPath;
        MorphButton* clipStart;
        MorphButton* clipEnd;
        TimeDisplay* clock;
        QTimer* Timer1; // ticks while a file plays
        EditModel* edits;
        std::function<void()> addFiles; // the playlist's add command
        // Asked before another file plays while ranges to remove are unsaved: true to go on now;
        // false to stay, or to go on later through retry (once they are saved).
        std::function<bool(std::function<void()> retry)> mayLeaveFile;
    };

    explicit Player(const Parts& parts, QObject* parent = nullptr);
    ~Player() override;

    void Play();
    void Pause();
    void Stop();
    void Forward();
    void PlaylistDoubleClicked();
    void SeekReleased();
    void VolumeReleased();
    void MuteClicked();
    void Tick();
    // The strip that shows the levels of the open file, which follows Pos, and while playing,
    // the play position.
    void showLevelsOn(LevelStrip* strip);
    // Where the sound is at this moment, in samples per channel at the rate it also returns:
    // playing or paused, the audible position; stopped, the thumb's place, where Play starts.
    SamplePlace playPosition();
    // The file that plays, or played last; empty before any.
    const QString& openPath() const { return m_opened.path; }
    // The open file's levels, once its analysis has them.
    FileLevels fileLevels() const { return m_fileLevels; }

    // How often the thumb and the clock follow a file that plays.
    static constexpr int TickMs = 40;
    // A job is about to write over the open file: playback stops and the file is closed, and the
    // cut mark, which marked a place in the old file, goes and both mark buttons are released.
    // The next Play opens the file afresh and reads its new length.
    void CloseFile();
    // Entries left the playlist: the mark goes when the open file's entry was among them.
    void entriesRemoved();
    // Where the sound is while the mark's edges play: the thumb and the clock show it.
    void showPlayPosition(qint64 ms) { showPosition(ms); }
    // Before the mark's edges play: the thumb and the clock as they are now, to put back after.
    void holdPosition();
    void restoreHeldPosition();

private:
    bool modeIs(const QString& word);
    // Whether the entry at row may take the open file's place now (see Parts::mayLeaveFile).
    bool mayLeaveFor(int row, std::function<void()> retry);
    void closeChannel();
    void openCurrentEntry();
    // Until the file's analysis ends, the length shown is the player's estimate; the exact one
    // follows, and only it goes into the entry's length tag.
    void awaitExactLength(const QString& path, int entry, qint64 estimateMs);
    void exactLengthKnown(quint64 opening);
    void showLevels(const std::shared_ptr<Mp3Analysis>& analysis);
    void forgetOpenFile();
    void tagEntry(int entry, qint64 lengthMs);
    void releaseCutMark();
    qint64 thumbMilliseconds() const;
    int sampleRate();
    // The play position moved to ms: the thumb (unless the user holds it), the clock and a
    // following mark go with it.
    void showPosition(qint64 ms);
    // The clock at a place in the file, elapsed or remaining as it is set.
    void showClock(qint64 positionMs);

    Parts p;
    std::shared_ptr<Mp3Analysis> m_analysis; // of the open file, while its length is estimated
    bool m_lengthExact = true;
    quint64 m_opening = 0; // counts the opens, so that a late length finds its own file
    int m_entry = 0;       // the entry opened, and its path then
    QString m_entryPath;
    OpenedFile m_opened; // the file the channel holds; none once closed
    float m_heldThumb = 0;
    QString m_heldClock;
    LevelStrip* m_levelStrip = nullptr;
    StripWaveform* m_waveform = nullptr; // hands the strip its waveform
    FileLevels m_fileLevels;
    int m_sampleRate = 0; // of the open file, once asked
    std::unique_ptr<QueuedCall> m_calls;
};
