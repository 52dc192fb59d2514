/*
 * Turns the text of the divide panel's boxes into a DivideRequest, or into a message that refuses
 * it. The plain fields are copied first, then the boxes of the chosen mode are parsed, and last
 * the near-pause box, so the first unreadable box in that order decides the message. A caller has
 * to look at refusal before using request, because a refused form leaves the request partly
 * filled.
 */
#include "commands/DivideForm.h"

#include <QRegularExpression>
#include <optional>

namespace {

enum class Sign
{
    None,
    Allowed,
};

// A number as a person types it into a box: digits with an optional fraction, blanks around.
std::optional<double> typedNumber(const QString& text, Sign sign = Sign::None)
{
    static const QRegularExpression unsignedForm(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
    static const QRegularExpression signedForm(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]*)?$"));
    const QString trimmed = text.trimmed();
    if (!(sign == Sign::Allowed ? signedForm : unsignedForm).match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

// A box of a length in minutes or seconds, which may be left empty for none.
std::optional<double> typedPartOfLength(const QString& text)
{
    return text.trimmed().isEmpty() ? std::optional<double>(0) : typedNumber(text);
}

QString notA(const QString& text, const QString& what)
{
    return QStringLiteral("\"%1\" is not %2").arg(text, what);
}

} // namespace

DivideFormReading readDivideForm(const DivideForm& form)
{
    DivideFormReading reading;
    DivideRequest& request = reading.request;
    request.source = form.source;
    request.folder = form.folder;
    request.mode = form.mode;
    request.parts = form.parts;
    // The request filled so far goes into the message, so source and mode have to be set before
    // the first call. The result is a copy of reading.
    const auto refuse = [&reading](const QString& reason) {
        reading.refusal = divideRefusal(reading.request, reason);
        return reading;
    };

    switch (form.mode) {
    case DivideMode::EqualParts:
        break;
    case DivideMode::Length: {
        const std::optional<double> minutes = typedPartOfLength(form.partTime[0]);
        const std::optional<double> seconds = typedPartOfLength(form.partTime[1]);
        if (!minutes || !seconds) {
            // No length to name yet: the refusal names the box.
            reading.refusal =
                QStringLiteral("Cannot divide \"%1\" into parts of a length: %2.")
                    .arg(form.source, !minutes ? notA(form.partTime[0], "a number of minutes")
                                               : notA(form.partTime[1], "a number of seconds"));
            return reading;
        }
        // Seconds may pass 59: "1" and "90" make 150. Two empty boxes make 0, which is not refused
        // here.
        request.lengthSeconds = *minutes * 60 + *seconds;
        break;
    }
    case DivideMode::AtPauses: {
        const std::optional<double> pause = typedNumber(form.pauseLength);
        if (!pause)
            return refuse(notA(form.pauseLength, "a pause length in seconds"));
        // A level in dB can be negative, so "-30" has to pass here, though typedNumber refuses a
        // sign elsewhere.
        const std::optional<double> level = typedNumber(form.pauseLevel, Sign::Allowed);
        if (!level)
            return refuse(notA(form.pauseLevel, "a level in dB"));
        const std::optional<double> shortest = typedPartOfLength(form.shortestPart);
        if (!shortest)
            return refuse(notA(form.shortestPart, "a part length in seconds"));
        request.pauses = {*pause, *level, *shortest};
        break;
    }
    case DivideMode::CueSheet:
        if (form.cueSheet.isEmpty()) {
            reading.refusal = QStringLiteral("Please specify cue sheet file name");
            return reading;
        }
        request.cueSheet = form.cueSheet;
        break;
    }

    // A tick left on near-pause has no effect for pauses or a cue sheet, so bad text in its box
    // cannot refuse those ways.
    const bool moves = form.mode == DivideMode::EqualParts || form.mode == DivideMode::Length;
    if (moves && form.nearPause) {
        const std::optional<double> within = typedNumber(form.nearPauseSeconds);
        if (!within)
            return refuse(notA(form.nearPauseSeconds, "a number of seconds to look for a pause"));
        request.nearPauseSeconds = *within;
    }
    return reading;
}
