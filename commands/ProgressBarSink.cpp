/*
 * Keeps a progress bar shown for as long as this object lives and relays the copy's progress to
 * it.
 */
#include "commands/ProgressBarSink.h"

#include "controls/ProgressBar.h"

ProgressBarSink::ProgressBarSink(ProgressBar& bar) : bar(bar)
{
    bar.show();
}

ProgressBarSink::~ProgressBarSink()
{
    bar.hide();
}

float ProgressBarSink::value() const
{
    return bar.Value();
}

void ProgressBarSink::setValue(float value)
{
    bar.setValue(value);
}
