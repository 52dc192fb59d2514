#pragma once

// Where the cut, the divide and the join report progress, on a scale of 0 to 100. The window
// adapts its progress bars to it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual float value() const = 0;
    virtual void setValue(float value) = 0;

    void advance(float step) { setValue(value() + step); }
};
