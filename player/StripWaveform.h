#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

class LevelStrip;
class Mp3Analysis;
class QueuedCall;

// Hands the level strip the waveform of the span it shows whenever it is zoomed closer than a
// frame a pixel: decoded for that span alone, off the window's thread, one decode at a time (the
// latest span is fetched when one ends). A result for a span no longer shown is not drawn.
class StripWaveform : public QObject
{
    Q_OBJECT

public:
    explicit StripWaveform(LevelStrip& strip, QObject* parent = nullptr);
    ~StripWaveform() override;

    // The file the strip shows, through its analysis (indexed); null while there is none.
    void setFile(std::shared_ptr<Mp3Analysis> analysis);

private:
    void fetch();

    LevelStrip& strip;
    std::shared_ptr<Mp3Analysis> m_analysis;
    bool m_decoding = false;
    bool m_fetchAgain = false;
    QThreadPool m_pool;
    std::unique_ptr<QueuedCall> m_calls;
};
