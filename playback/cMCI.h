#pragma once

#include "playback/MediaService.h"

#include <QString>

// The media channel: every playback operation becomes one command text for the media service,
// always about the one file open under the alias "CurrMp3". Failures are never reported; the
// status of the latest command is kept for whoever wants to look.
class cMCI
{
public:
    explicit cMCI(MediaService& service = processMediaService());

    void OpenMCI();
    void SetVolume(qint16 Volume);
    QString ShowError(quint32 Error) const;
    void CloseMCI();
    void Play(float From);
    // Plays from fromMs and stops at toMs.
    void PlayRange(qint64 fromMs, qint64 toMs);
    void StopMCI();
    void SeekTo(float MilliSec);
    void Pause();
    void ResumeMCI();
    QString Mode();
    QString Length();
    QString Position();
    // The file's sample rate, in samples per second per channel.
    QString SampleRate();

    // The name as stored: the given text between double quotes ("" when set to empty text).
    QString FileName() const;
    void setFileName(const QString& vFileName);

    quint32 lastStatus() const;

private:
    void send(const QString& command);
    QString query(const QString& command);

    MediaService& m_service;
    QString m_fileName;
    quint32 m_lastStatus = 0;
};
