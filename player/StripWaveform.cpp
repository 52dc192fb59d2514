/*
 * Decodes the waveform of the strip's visible span on a pool thread and hands it back on this
 * object's thread. A new file or a changed span calls fetch; while a decode runs, further calls
 * only set a flag, and the arriving result then starts one more fetch with the span of that
 * moment. Both flags are used on this object's thread alone, so they need no lock.
 */
#include "player/StripWaveform.h"

#include "base/SurgeryError.h"
#include "controls/LevelStrip.h"
#include "mp3/Mp3Analysis.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Waveform.h"
#include "player/QueuedCall.h"

#include <cmath>
#include <utility>

StripWaveform::StripWaveform(LevelStrip& strip, QObject* parent)
    : QObject(parent), strip(strip), m_calls(std::make_unique<QueuedCall>(this))
{
    m_pool.setMaxThreadCount(1);
    connect(&strip, &LevelStrip::spanChanged, this, &StripWaveform::fetch);
}

StripWaveform::~StripWaveform()
{
    // Detaching first drops results still to come; the wait must follow, because a running job
    // uses m_calls through a bare pointer.
    m_calls->detach();
    m_pool.waitForDone();
}

void StripWaveform::setFile(std::shared_ptr<Mp3Analysis> analysis)
{
    m_analysis = std::move(analysis);
    fetch();
}

void StripWaveform::fetch()
{
    if (!m_analysis || !strip.wantsWaveform())
        return;
    if (m_decoding) {
        m_fetchAgain = true;
        return;
    }
    m_decoding = true;
    const double first = strip.firstSeconds();
    const double end = strip.endSeconds();
    const int columns = strip.width();
    const auto deliver = [this, first, end](std::vector<WaveformColumn> wave) {
        m_decoding = false;
        if (!wave.empty())
            strip.setWaveform(first, end, std::move(wave));
        if (std::exchange(m_fetchAgain, false))
            fetch();
    };
    m_pool.start([analysis = m_analysis, first, end, columns, deliver,
                  calls = m_calls.get()]() mutable {
        std::vector<WaveformColumn> wave;
        try {
            const Mp3FrameIndex& index = analysis->index();
            const double rate = index.sampleRate();
            wave = decodeWaveform(analysis->path(), index, std::llround(first * rate),
                                  std::llround(end * rate), columns);
        } catch (const SurgeryError&) {
            // Nothing to draw: the strip keeps the frame levels.
        }
        // Sent even when empty, since only deliver clears m_decoding.
        calls->wrap([deliver, wave = std::move(wave)]() mutable { deliver(std::move(wave)); })();
    });
}
