/*
 * Builds one expression per channel for ffmpeg's aevalsrc source and has the result encoded.
 */
#include "MusicLikeMp3.h"

#include "RunFfmpeg.h"

QString MusicLike::writeMp3(const QString& folder, const QString& name)
{
    // 1 inside the stretch, 0 outside. The backslashes keep ffmpeg from taking the commas as
    // filter separators.
    const auto within = [](const Stretch& s) {
        return QStringLiteral("between(t\\,%1\\,%2)").arg(s.from).arg(s.to);
    };
    // The silences must not overlap, or this factor would turn negative instead of 0.
    const QString sounding =
        QStringLiteral("(1-%1-%2)").arg(within(silences[0]), within(silences[1]));
    // Noise between -0.8 and 0.8 in the first 0.04 s of each half second.
    const QString beat = QStringLiteral("lt(mod(t\\,0.5)\\,0.04)*(random(0)*1.6-0.8)");
    const QString left =
        QStringLiteral("%1*(1-%2)*(0.4*sin(2*PI*330*t)+%3)").arg(sounding, within(rightOnly), beat);
    const QString right = QStringLiteral("%1*(0.3*sin(2*PI*550*t)+%2)").arg(sounding, beat);
    const QString path = folder + u'/' + name;
    if (!runFfmpeg({"-f", "lavfi", "-i",
                    QStringLiteral("aevalsrc=%1|%2:s=44100:d=%3").arg(left, right).arg(seconds),
                    "-c:a", "libmp3lame", "-b:a", "128k", path}))
        return {};
    return path;
}
