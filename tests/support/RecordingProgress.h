#pragma once

#include "surgery/ProgressSink.h"

#include <QList>

// A progress bar that remembers every value it was given.
class RecordingProgress : public ProgressSink
{
public:
    float value() const override { return m_value; }
    void setValue(float value) override
    {
        m_value = value;
        values.append(value);
    }

    QList<float> values;

private:
    float m_value = 0;
};
