#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// While it lives, every analysis of the process's shared set that starts waits until release(),
// so that a test fixes the order of events instead of racing the analysis thread.
class AnalysisGate
{
public:
    AnalysisGate();
    ~AnalysisGate(); // releases, and analyses started later pass freely
    AnalysisGate(const AnalysisGate&) = delete;
    AnalysisGate& operator=(const AnalysisGate&) = delete;

    void release();

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
