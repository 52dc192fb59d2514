#pragma once

#include "surgery/ProgressSink.h"

#include <QList>
#include <utility>

// A progress bar that remembers every value it was given, and every count of bytes written.
class RecordingProgress : public ProgressSink
{
public:
    float value() const override { return m_value; }
    void setValue(float value) override
    {
        m_value = value;
        values.append(value);
    }
    void bytesWritten(qint64 done, qint64 total) override { written.append({done, total}); }

    QList<float> values;
    QList<std::pair<qint64, qint64>> written; // bytes done, of the total

private:
    float m_value = 0;
};
