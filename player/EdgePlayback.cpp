/*
 * Plays a short span at one edge of the mark, then restores the player. playStart() and playEnd()
 * work out the span, playSpan() notes the channel's mode and place and starts it, watch() polls
 * the channel on m_watch until the span is over, and restore() puts the noted state back.
 */
#include "player/EdgePlayback.h"

#include "base/LenientNumber.h"
#include "edit/CutMarkSamples.h"
#include "playback/cMCI.h"

#include <QTimer>
#include <algorithm>

namespace {

qint64 replyMs(const QString& reply)
{
    return static_cast<qint64>(leadingNumber(reply));
}

bool modeIs(cMCI& channel, const QString& word)
{
    // The reply is padded with blanks, so only its beginning is compared; word has to be in lower
    // case.
    return channel.Mode().left(word.size()).toLower() == word;
}

} // namespace

EdgePlayback::EdgePlayback(cMCI& channel, const CutMarkSamples& marks, QTimer& playerTicks,
                           QObject* parent)
    : QObject(parent), channel(channel), marks(marks), playerTicks(playerTicks),
      m_watch(new QTimer(this))
{
    m_watch->setInterval(WatchMs);
    connect(m_watch, &QTimer::timeout, this, &EdgePlayback::watch);
}

void EdgePlayback::playStart()
{
    if (!marks.isSet() || marks.endFollows() || marks.sampleRate() <= 0)
        return;
    const qint64 start = qint64(marks.edgeMs(CutMarkSamples::Edge::Start));
    const qint64 end = qint64(marks.edgeMs(CutMarkSamples::Edge::End));
    // A mark shorter than the span is played whole: from 10000 to 11500 ms, the end is 11500, not
    // 12000.
    playSpan(start, std::min(start + SpanMs, end));
}

void EdgePlayback::playEnd()
{
    if (!marks.isSet() || marks.endFollows() || marks.sampleRate() <= 0)
        return;
    const qint64 start = qint64(marks.edgeMs(CutMarkSamples::Edge::Start));
    const qint64 end = qint64(marks.edgeMs(CutMarkSamples::Edge::End));
    // For the same mark, 11500 - 2000 = 9500 lies before the start, so the span begins at 10000.
    playSpan(std::max(end - SpanMs, start), end);
}

void EdgePlayback::playSpan(qint64 fromMs, qint64 toMs)
{
    // A second press while one plays keeps the state from before the first.
    if (!m_playing) {
        if (modeIs(channel, "playing"))
            m_former = Former::Playing;
        else if (modeIs(channel, "paused"))
            m_former = Former::Paused;
        else if (modeIs(channel, "stopped"))
            m_former = Former::Stopped;
        else
            return; // no file open
        // Read before PlayRange() moves the channel away from this place.
        m_formerMs = replyMs(channel.Position());
    }
    playerTicks.stop();
    channel.PlayRange(fromMs, toMs);
    if (channel.lastStatus() != 0) {
        if (m_playing)
            restore();
        return;
    }
    if (!m_playing)
        emit started();
    m_playing = true;
    m_untilMs = toMs;
    m_watch->start();
    emit positionHeard(fromMs);
}

void EdgePlayback::watch()
{
    const qint64 at = replyMs(channel.Position());
    // The span is over when the channel has left the playing mode or its position has reached the
    // end, whichever is noticed first.
    if (modeIs(channel, "playing") && at < m_untilMs) {
        emit positionHeard(at);
        return;
    }
    restore();
}

void EdgePlayback::restore()
{
    m_watch->stop();
    // Cleared before finished() goes out, so that its receivers see isPlaying() as false and the
    // next press notes a fresh state.
    m_playing = false;
    switch (m_former) {
    case Former::Playing:
        channel.Play(float(m_formerMs));
        playerTicks.start();
        break;
    case Former::Paused:
        // Paused again before the first sound reaches the output.
        channel.Play(float(m_formerMs));
        channel.Pause();
        break;
    case Former::Stopped:
        channel.SeekTo(float(m_formerMs));
        break;
    }
    emit finished();
}
