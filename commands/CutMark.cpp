/*
 * Carries the window's cut mark and the player's play length over to the sample-based cut.
 * cutRefusedBeforeSaving looks for a reason to refuse while the window waits, and cutMarked does
 * the work later on its own reading of the file, so passing the first is no promise that the
 * second succeeds.
 */
#include "commands/CutMark.h"

#include "base/LenientNumber.h"
#include "base/SurgeryError.h"
#include "mp3/Mp3Analyses.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QFileInfo>
#include <cmath>

namespace {

SampleMark samplesOf(const CutMark& mark)
{
    return {mark.startSample, mark.endSample, mark.sampleRate};
}

} // namespace

qint64 playSecondsFromLength(const QString& lengthReply, const QString& file)
{
    const QString text = lengthReply.trimmed();
    bool isNumber = false;
    qint64 milliseconds = text.toLongLong(&isNumber);
    if (!isNumber) {
        // Takes replies that are no whole number: 1999.5 rounds to 2000 ms and so gives 2 seconds.
        const double value = text.toDouble(&isNumber);
        // The bound lies just under the largest qint64, about 9.22e18, so the conversion cannot
        // overflow.
        if (isNumber && std::isfinite(value) && std::fabs(value) < 9.2e18)
            milliseconds = qint64(roundHalfEven(value));
        else if (isNumber)
            throw SurgeryError(
                SurgeryError::Overflow,
                QStringLiteral("The play length of \"%1\" is too large: %2 ms.").arg(file, text));
    }
    if (!isNumber)
        throw SurgeryError(SurgeryError::TypeMismatch,
                           QStringLiteral("The play length of \"%1\" is unknown: the player "
                                          "answered \"%2\" instead of a number of milliseconds.")
                               .arg(file, lengthReply));
    // Whole seconds only: 61999 ms gives 61.
    return milliseconds / 1000;
}

void cutMarked(const QString& source, const QString& target, const CutMark& mark, ProgressSink& bar,
               const ChunkFiles& files)
{
    // Called for the error it throws, its result unused; after the next line, a missing source
    // could be reported as an unknown play length.
    cutSourceLength(source, files);
    const qint64 playSeconds = playSecondsFromLength(mark.LengthReply, source);
    CutSamples(AudioTimes(source, playSeconds, &bar), target, samplesOf(mark), bar, files);
}

std::optional<QString> cutRefusedBeforeSaving(const QString& source, const CutMark& mark)
{
    // A missing or unreadable source is reported for what it is when the cut reads it.
    const QFileInfo file(source);
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    // Comes before the look at the reply, which may hold no number for an empty file too and would
    // give the less exact reason.
    if (file.size() == 0)
        return unknownPlayLength(source, FileIsEmpty).description();
    bool isNumber = false;
    mark.LengthReply.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return unknownPlayLength(source, NoPlayableAudio).description();
    try {
        // The window never waits for an analysis: while it runs, the cut refuses the mark itself.
        if (!Mp3Analyses::shared().of(source)->indexed())
            return std::nullopt;
        const AudioTimes times(source, playSecondsFromLength(mark.LengthReply, source));
        if (const std::optional<SurgeryError> refusal = markRefusal(times, samplesOf(mark)))
            return refusal->description();
    } catch (const SurgeryError&) {
        // Reported for what it is when the cut reads the file.
    }
    // Means that no reason to refuse is known yet.
    return std::nullopt;
}
