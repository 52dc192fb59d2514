#pragma once

#include <QObject>

class cMCI;
class CutMarkSamples;
class QTimer;

// Plays the first or the last two seconds of a fixed cut mark, so that its edges can be heard
// without playing the file again, then puts the player back as it was: playing, paused or
// stopped, at its former place. Meanwhile it tells where the sound is, for the thumb and the
// clock to follow; the mark stays as it is.
class EdgePlayback : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 SpanMs = 2000;
    // How often the end of the span is looked for.
    static constexpr int WatchMs = 40;

    // playerTicks moves the thumb while a file plays: it rests while an edge plays.
    EdgePlayback(cMCI& channel, const CutMarkSamples& marks, QTimer& playerTicks,
                 QObject* parent = nullptr);

    // The span from the mark's start; nothing while no mark is fixed or no file is open.
    void playStart();
    // The span up to the mark's end.
    void playEnd();
    bool isPlaying() const { return m_playing; }

signals:
    // A span begins to play, with the player as it was before.
    void started();
    // Where the span plays now, in milliseconds of the file.
    void positionHeard(qint64 ms);
    // The span ended and the player is as it was.
    void finished();

private:
    enum class Former
    {
        Playing,
        Paused,
        Stopped,
    };
    void playSpan(qint64 fromMs, qint64 toMs);
    void watch();
    void restore();

    cMCI& channel;
    const CutMarkSamples& marks;
    QTimer& playerTicks;
    QTimer* m_watch;
    bool m_playing = false;
    Former m_former = Former::Stopped;
    qint64 m_formerMs = 0;
    qint64 m_untilMs = 0;
};
