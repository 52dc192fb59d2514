#pragma once

#include "surgery/ProgressSink.h"

class ProgressBar;

// Lets a copy report to one of the window's progress bars. The bar is shown while the copy runs
// and hidden again when it ends, however it ends.
class ProgressBarSink : public ProgressSink
{
public:
    explicit ProgressBarSink(ProgressBar& bar);
    ~ProgressBarSink() override;
    ProgressBarSink(const ProgressBarSink&) = delete;
    ProgressBarSink& operator=(const ProgressBarSink&) = delete;

    float value() const override;
    void setValue(float value) override;

private:
    ProgressBar& bar;
};
