/*
 * Turns each playback operation into a command text and hands it to the media service. Plain
 * commands go through send() and questions through query(); both overwrite m_lastStatus, so it has
 * to be read before the next command. Answers come back as blank-padded text, to be read by their
 * leading word or number. setFileName() has to come before OpenMCI().
 */
#include "playback/cMCI.h"

#include "base/LenientNumber.h"

namespace {

constexpr qsizetype replyFieldWidth = 255;
constexpr qsizetype errorFieldWidth = 256;

// A fixed-width text field as the service fills it: the text up to its first NUL, blank-padded.
QString fixedField(const QString& text, qsizetype width)
{
    // Text longer than the width is cut to it, so the result has exactly that many characters.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return (nul < 0 ? text : text.left(nul)).leftJustified(width, u' ', true);
}

// Callers pass whole milliseconds; written as plain digits, never in exponent form.
QString wholeNumber(float milliseconds)
{
    return QString::number(qint64(roundHalfEven(milliseconds)));
}

} // namespace

cMCI::cMCI(MediaService& service) : m_service(service) {}

void cMCI::OpenMCI()
{
    // True only until the first setFileName(): even an empty name is stored as two quotes.
    if (m_fileName.isEmpty())
        return;
    send(QStringLiteral("Open ") + m_fileName + QStringLiteral(" Alias CurrMp3"));
    // After OpenMCI() the kept status is that of this command, not of the open.
    send(QStringLiteral("Set CurrMp3 time format 0"));
}

void cMCI::SetVolume(qint16 Volume)
{
    send(QStringLiteral("Setaudio CurrMp3 Volume to ") + QString::number(Volume));
}

QString cMCI::ShowError(quint32 Error) const
{
    return fixedField(m_service.errorText(Error), errorFieldWidth);
}

void cMCI::CloseMCI()
{
    send(QStringLiteral("Close All"));
}

void cMCI::Play(float From)
{
    send(QStringLiteral("Play CurrMp3 from ") + wholeNumber(From));
}

void cMCI::PlayRange(qint64 fromMs, qint64 toMs)
{
    send(QStringLiteral("Play CurrMp3 from %1 to %2").arg(fromMs).arg(toMs));
}

void cMCI::StopMCI()
{
    send(QStringLiteral("Stop CurrMp3"));
}

void cMCI::SeekTo(float MilliSec)
{
    send(QStringLiteral("Seek CurrMp3 To ") + wholeNumber(MilliSec));
}

void cMCI::Pause()
{
    send(QStringLiteral("Pause CurrMp3"));
}

void cMCI::ResumeMCI()
{
    send(QStringLiteral("Resume CurrMp3"));
}

QString cMCI::Mode()
{
    return query(QStringLiteral("Status CurrMp3 Mode"));
}

QString cMCI::Length()
{
    return query(QStringLiteral("Status CurrMp3 Length"));
}

QString cMCI::Position()
{
    return query(QStringLiteral("Status CurrMp3 Position"));
}

QString cMCI::SampleRate()
{
    return query(QStringLiteral("Status CurrMp3 Samplespersec"));
}

QString cMCI::FileName() const
{
    return m_fileName;
}

void cMCI::setFileName(const QString& vFileName)
{
    // The quotes keep a path with spaces together as one name in the Open command.
    m_fileName = u'"' + vFileName + u'"';
}

quint32 cMCI::lastStatus() const
{
    return m_lastStatus;
}

void cMCI::send(const QString& command)
{
    m_lastStatus = m_service.execute(command, nullptr);
}

QString cMCI::query(const QString& command)
{
    QString reply;
    m_lastStatus = m_service.execute(command, &reply);
    // A failed question reads as 255 blanks, whatever the service left in the reply.
    if (m_lastStatus != 0)
        reply.clear();
    return fixedField(reply, replyFieldWidth);
}
