#include "player/Player.h"

#include "base/LenientNumber.h"
#include "base/SurgeryError.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "mp3/Mp3Analyses.h"
#include "playback/cMCI.h"
#include "player/QueuedCall.h"
#include "player/StripWaveform.h"
#include "player/TimeDisplay.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace {

// A mark set with nothing open lies at the thumb at 0: no rate makes it any other place, and the
// cut refuses it for want of a file.
constexpr int RateWithoutFile = 44100;

// Milliseconds read from a length or position reply; an empty reply reads as 0.
qint64 replyMilliseconds(const QString& reply)
{
    return static_cast<qint64>(leadingNumber(reply));
}

// The entry's text with the length tag at its end. The tag of an earlier play gives way: the file
// may have been written over since, and an entry is tagged once.
QString taggedEntry(const QString& text, const QString& tag)
{
    static const QRegularExpression earlierTag(QStringLiteral(" - \\[\\d{2,}:\\d{2}\\]$"));
    return QString(text).remove(earlierTag) + tag;
}

} // namespace

Player::Player(const Parts& parts, QObject* parent)
    : QObject(parent), p(parts), m_calls(std::make_unique<QueuedCall>(this))
{
}

Player::~Player() = default;

bool Player::modeIs(const QString& word)
{
    return p.channel->Mode().left(word.size()).toLower() == word;
}

qint64 Player::thumbMilliseconds() const
{
    return std::llround(std::max(p.Pos->Value(), 0.0f));
}

int Player::sampleRate()
{
    if (m_sampleRate == 0)
        m_sampleRate = static_cast<int>(leadingNumber(p.channel->SampleRate()));
    return m_sampleRate > 0 ? m_sampleRate : RateWithoutFile;
}

SamplePlace Player::playPosition()
{
    const bool sounding = modeIs("playing") || modeIs("paused");
    const qint64 ms = sounding ? replyMilliseconds(p.channel->Position()) : thumbMilliseconds();
    const int rate = sampleRate();
    // The last millisecond holds the end of the file, wherever in it the last sample lies: a
    // mark there reaches past every sample.
    if (ms > 0 && ms >= replyMilliseconds(p.channel->Length()))
        return {(ms + 1) * rate / 1000, rate};
    return {ms * rate / 1000, rate};
}

bool Player::mayLeaveFor(int row, std::function<void()> retry)
{
    if (row < 0 || row >= p.lstPlayListPath->count() || !p.edits->hasUnsavedRemovals())
        return true;
    if (OpenedFile::of(p.lstPlayListPath->item(row)->text()) == m_opened)
        return true;
    return !p.mayLeaveFile || p.mayLeaveFile(std::move(retry));
}

void Player::releaseCutMark()
{
    p.edits->forgetEdits();
    p.clipStart->setValue(false);
    p.clipEnd->setValue(false);
}

void Player::forgetOpenFile()
{
    ++m_opening;
    m_sampleRate = 0;
    m_analysis.reset();
    m_lengthExact = true;
    m_fileLevels = {};
    if (m_levelStrip) {
        m_levelStrip->setLevels(nullptr, 0, 0);
        m_levelStrip->showWholeFile();
        m_waveform->setFile(nullptr);
    }
}

void Player::showLevelsOn(LevelStrip* strip)
{
    m_levelStrip = strip;
    m_waveform = new StripWaveform(*strip, this);
    // Pos counts milliseconds.
    m_levelStrip->setUnitsPerSecond(1000);
}

void Player::showLevels(const std::shared_ptr<Mp3Analysis>& analysis)
{
    if (analysis->levels() == nullptr || analysis->levels()->frameCount() == 0)
        return;
    const Mp3FrameIndex& index = analysis->index();
    m_fileLevels = {analysis->levels(), qint64(index.skippedSamples())};
    if (!m_levelStrip)
        return;
    const double rate = index.sampleRate();
    m_levelStrip->setLevels(analysis->levels(), index.samplesPerFrame() / rate,
                            double(index.skippedSamples()) / rate);
    m_waveform->setFile(analysis);
    analysis->whenLevelsGrow(m_calls->wrap([this, opening = m_opening] {
        if (opening == m_opening)
            m_levelStrip->levelsGrew();
    }));
}

void Player::closeChannel()
{
    m_opened = {};
    forgetOpenFile();
    p.Timer1->stop();
    p.channel->CloseMCI();
    p.Pos->setLength(0);
    p.Pos->SeekTo(0);
}

void Player::CloseFile()
{
    closeChannel();
    p.clock->ShowClock("0000");
    releaseCutMark();
}

void Player::Play()
{
    if (m_levelStrip)
        m_levelStrip->resumeFollowing();
    if (p.lstPlayListPath->count() == 0) {
        closeChannel();
        p.addFiles();
        return;
    }
    if (modeIs("paused")) {
        p.channel->ResumeMCI();
        p.Timer1->start();
        return;
    }
    if (modeIs("stopped")) {
        // The mark stays with the file it marks, unless that changed meanwhile.
        if (OpenedFile::of(m_opened.path) != m_opened)
            releaseCutMark();
        p.channel->Play(float(thumbMilliseconds()));
        p.Timer1->start();
        return;
    }
    openCurrentEntry();
}

void Player::openCurrentEntry()
{
    const int k = std::max(0, p.lstPlayList->currentRow());
    if (!mayLeaveFor(k, [this] { openCurrentEntry(); }))
        return;
    p.channel->CloseMCI();
    forgetOpenFile();
    const QString path = p.lstPlayListPath->item(k)->text();
    // Another file, or this one changed, leaves the mark behind; the same file played on keeps it.
    const OpenedFile opening = OpenedFile::of(path);
    if (opening != m_opened)
        releaseCutMark();
    m_opened = opening;
    p.edits->openFile(path);
    p.channel->setFileName(path);
    p.channel->OpenMCI();

    const qint64 lengthMs = replyMilliseconds(p.channel->Length());
    const bool opened = p.channel->lastStatus() == 0;
    p.Pos->setLength(float(lengthMs));
    p.Pos->SeekTo(0);
    p.channel->Play(0);
    p.Timer1->start();
    if (opened)
        awaitExactLength(path, k, lengthMs);
    else
        tagEntry(k, lengthMs); // nothing plays, so no length is coming
}

void Player::awaitExactLength(const QString& path, int entry, qint64 estimateMs)
{
    try {
        m_analysis = Mp3Analyses::shared().of(path);
    } catch (const SurgeryError&) {
        // Nothing to analyse: the channel's answer is all there is.
        tagEntry(entry, estimateMs);
        return;
    }
    m_lengthExact = false;
    m_entry = entry;
    m_entryPath = path;
    m_analysis->whenIndexed(
        m_calls->wrap([this, opening = m_opening] { exactLengthKnown(opening); }));
}

void Player::exactLengthKnown(quint64 opening)
{
    if (opening != m_opening)
        return;
    showLevels(m_analysis);
    const std::optional<qint64> samples = m_analysis->playLengthSamples();
    const std::optional<Mp3FrameHeader> format = m_analysis->format();
    if (samples && format)
        p.edits->setLength(*samples, format->sampleRate());
    m_analysis.reset();
    m_lengthExact = true;
    const qint64 lengthMs = replyMilliseconds(p.channel->Length());
    // The thumb and the mark stand for times, which the exact length does not change.
    p.Pos->setLengthKeepingValues(float(lengthMs));
    if (m_entry < p.lstPlayListPath->count() &&
        p.lstPlayListPath->item(m_entry)->text() == m_entryPath)
        tagEntry(m_entry, lengthMs);
}

void Player::tagEntry(int entry, qint64 lengthMs)
{
    QListWidgetItem* item = p.lstPlayList->item(entry);
    item->setText(taggedEntry(item->text(), LengthTag(float(lengthMs))));
}

void Player::entriesRemoved()
{
    if (m_opened.path.isEmpty())
        return;
    for (int k = 0; k < p.lstPlayListPath->count(); ++k)
        if (p.lstPlayListPath->item(k)->text() == m_opened.path)
            return;
    releaseCutMark();
}

void Player::holdPosition()
{
    m_heldThumb = p.Pos->Value();
    m_heldClock = p.clock->shown();
}

void Player::restoreHeldPosition()
{
    if (!p.Pos->isHeld())
        p.Pos->SeekTo(m_heldThumb);
    p.clock->ShowClock(m_heldClock);
}

void Player::Pause()
{
    p.channel->Pause();
    p.Timer1->stop();
}

void Player::Stop()
{
    p.Timer1->stop();
    p.channel->StopMCI();
    p.Pos->SeekTo(0);
    p.clock->ShowClock("0000");
}

void Player::Forward()
{
    QListWidget* list = p.lstPlayList;
    if (list->count() == 0)
        return;
    const int current = list->currentRow();
    if (current >= 0)
        list->item(current)->setSelected(false);
    const int next = (current < 0 || current == list->count() - 1) ? 0 : current + 1;
    list->setCurrentRow(next, QItemSelectionModel::NoUpdate);
    list->item(next)->setSelected(true);
    Play();
}

void Player::PlaylistDoubleClicked()
{
    if (!mayLeaveFor(p.lstPlayList->currentRow(), [this] { PlaylistDoubleClicked(); }))
        return;
    p.channel->CloseMCI();
    Play();
}

void Player::SeekReleased()
{
    const qint64 ms = thumbMilliseconds();
    if (modeIs("paused") || modeIs("stopped")) {
        p.channel->SeekTo(float(ms));
        // Nothing plays to move the clock: it shows the new place at once.
        showClock(ms);
    } else {
        p.channel->Play(float(ms));
    }
    if (p.edits->mark().endFollows())
        p.edits->follow(ms * sampleRate() / 1000);
}

void Player::VolumeReleased()
{
    p.channel->SetVolume(static_cast<qint16>(std::floor(p.Volume->Value())));
}

void Player::MuteClicked()
{
    if (p.chkMute->isChecked())
        p.channel->SetVolume(0);
    else
        VolumeReleased();
}

void Player::showClock(qint64 positionMs)
{
    if (p.clock->ShowElapsed())
        p.clock->ShowClock(ClockText(float(positionMs)));
    else
        p.clock->ShowClock(ClockText(float(replyMilliseconds(p.channel->Length()) - positionMs)));
}

void Player::showPosition(qint64 ms)
{
    if (!p.Pos->isHeld())
        p.Pos->SeekTo(float(ms));
    if (m_levelStrip)
        m_levelStrip->showPlayPosition(double(ms) / 1000);
    showClock(ms);
    if (p.edits->mark().endFollows())
        p.edits->follow(ms * sampleRate() / 1000);
}

void Player::Tick()
{
    qint64 ms = replyMilliseconds(p.channel->Position());
    // Playing skips the ranges to remove, so that what is heard is what a save writes.
    if (!p.edits->removed().empty()) {
        const int rate = sampleRate();
        if (const std::optional<SampleRange> removed = p.edits->removedRangeAt(ms * rate / 1000)) {
            ms = (removed->end * 1000 + rate - 1) / rate;
            p.channel->Play(float(ms));
        }
    }
    showPosition(ms);

    // An estimated length may fall short of the file: only the exact one marks its end.
    if (m_lengthExact &&
        replyMilliseconds(p.channel->Length()) == replyMilliseconds(p.channel->Position()))
        Stop();
}
