/*
 * Installs a waiting gate in the shared analyses; its callback shares ownership of the state, so
 * an analysis still waking up can outlive this object.
 */
#include "AnalysisGate.h"

#include "mp3/Mp3Analyses.h"

AnalysisGate::AnalysisGate()
{
    Mp3Analyses::shared().setGate([state = m_state] {
        std::unique_lock lock(state->mutex);
        state->opened.wait(lock, [&] { return state->open; });
    });
}

AnalysisGate::~AnalysisGate()
{
    release();
    Mp3Analyses::shared().setGate({});
}

void AnalysisGate::release()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
    }
    m_state->opened.notify_all();
}
