/*
 * Makes MP3 files of many kinds from one synthetic recording and reads what other programs say of
 * an MP3 file. write() encodes the same WAV once per option set, and the Xing case is edited
 * afterwards. The other functions run ffmpeg, mpg123 and mp3val and turn their output into samples
 * or lists of complaints. Every process started here has a minute to finish, and one that does not
 * ends the test run through qFatal.
 */
#include "EdgeSources.h"

#include "GeneratedFiles.h"
#include "RunFfmpeg.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int rate = 44100;

// Music-like stereo: a chord with a slow swell, a chirp from 200 Hz to 6 kHz, a burst of noise
// every quarter second, and digital silence from pauseFrom to pauseTo.
QByteArray musicWav()
{
    const qint64 count = qint64(EdgeSources::seconds * rate);
    // Four bytes for each moment: two channels of 16 bits.
    QByteArray data(count * 4, '\0');
    // A fixed seed, so that each run makes the same noise.
    quint32 noise = 12345;
    for (qint64 i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double left = 0;
        double right = 0;
        // In the pause both channels keep their exact 0, and the noise generator stands still.
        if (t < EdgeSources::pauseFrom || t >= EdgeSources::pauseTo) {
            const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.7 * t);
            for (const double f : {220.0, 277.2, 329.6, 440.0})
                left += 0.08 * swell * std::sin(2 * std::numbers::pi * f * t);
            for (const double f : {196.0, 246.9, 293.7, 392.0})
                right += 0.08 * swell * std::sin(2 * std::numbers::pi * f * t);
            // The phase's slope gives the frequency, 200 + 1000t Hz, which reaches 6 kHz at 5.8 s.
            const double phase = 2 * std::numbers::pi * (200 * t + 500 * t * t);
            left += 0.15 * std::sin(phase);
            // One percent faster than the left, so the channels drift apart.
            right += 0.15 * std::sin(phase * 1.01);
            // Wraps around at 32 bits, as unsigned arithmetic does. It steps for samples outside
            // the bursts too.
            noise = noise * 1664525u + 1013904223u;
            if (std::fmod(t, 0.25) < 0.03) {
                // The upper 24 bits become a value from 0 to just under 1, then from -0.4 to 0.4.
                const double burst = (double(noise >> 8) / double(1 << 24) - 0.5) * 0.8;
                left += burst;
                right -= burst * 0.7;
            }
        }
        // The clamp keeps the sum within 16 bits: a full 1.0 becomes 32000.
        qToLittleEndian(qint16(std::lround(std::clamp(left, -1.0, 1.0) * 32000)),
                        data.data() + i * 4);
        qToLittleEndian(qint16(std::lround(std::clamp(right, -1.0, 1.0) * 32000)),
                        data.data() + i * 4 + 2);
    }
    QByteArray wav("RIFF");
    const auto le32 = [&wav](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    const auto le16 = [&wav](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    // RIFF counts the bytes after this field: the 44-byte header less its first 8, plus the
    // samples.
    le32(quint32(36 + data.size()));
    wav += "WAVEfmt ";
    // A format chunk of 16 bytes, in fixed order: PCM, two channels, the rate, 176400 bytes a
    // second, 4 bytes a sample pair, 16 bits.
    le32(16);
    le16(1);
    le16(2);
    le32(rate);
    le32(rate * 4);
    le16(4);
    le16(16);
    wav += "data";
    le32(quint32(data.size()));
    return wav + data;
}

void runLame(const QStringList& arguments)
{
    QProcess lame;
    lame.start(QStringLiteral("lame"), QStringList{"--quiet", "--nohist"} + arguments);
    // This is also false when lame could not be started, so a missing program ends here too.
    if (!lame.waitForFinished(60000) || lame.exitStatus() != QProcess::NormalExit ||
        lame.exitCode() != 0)
        qFatal("lame could not encode (scripts/install-deps installs it): %s",
               lame.readAllStandardError().constData());
}

// The LAME extension taken out of the Xing frame: zeros from its first byte to the frame's end.
void dropLameExtension(const QString& path)
{
    QByteArray file = readFile(path);
    const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
    // Needs a file that has a header frame with the LAME extension; both are read without a test.
    const Mp3HeaderFrame& header = *index.headerFrame();
    const int from = header.info.lame->offset;
    // As many zeros go in as bytes come out, so every later frame keeps its offset: 417 bytes with
    // the extension at 156 get 261 zeros.
    file.replace(header.offset + from, header.info.bytes.size() - from,
                 QByteArray(header.info.bytes.size() - from, '\0'));
    writeFile(path, file);
}

// The exit code is not looked at, so the output of a program that ends with an error still counts.
QString runOutput(const QString& program, const QStringList& arguments, bool standardError)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish (scripts/install-deps installs it)", qPrintable(program));
    return QString::fromUtf8(standardError ? process.readAllStandardError()
                                           : process.readAllStandardOutput());
}

} // namespace

namespace EdgeSources {

QList<Source> write(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/music.wav");
    writeFile(wav, musicWav());
    const QString cover = folder + QStringLiteral("/cover.png");
    // Made before the encodes, one of which embeds it.
    if (!runFfmpeg({"-f", "lavfi", "-i", "color=c=teal:s=64x64", "-frames:v", "1", cover}))
        qFatal("ffmpeg could not make a picture: scripts/install-deps installs it");
    const QList<std::pair<QString, QStringList>> encodes{
        {"CBR 128 joint stereo", {"-b", "128", "-m", "j"}},
        {"CBR 32", {"-b", "32", "-m", "m", "--resample", "44.1"}},
        {"CBR 320", {"-b", "320"}},
        {"VBR V2", {"-V", "2"}},
        {"MPEG-2 24 kHz mono", {"-b", "48", "-m", "m", "--resample", "24"}},
        {"CRC-protected", {"-b", "128", "-p"}},
        {"cover and ID3v1", {"-b", "160", "--ti", cover, "--tt", "Edges", "--add-id3v2"}},
        {"Xing without LAME extension", {"-V", "4"}},
        {"no header frame", {"-b", "128", "-t"}},
    };
    QList<Source> sources;
    int number = 0;
    for (const auto& [name, options] : encodes) {
        const QString path = folder + QStringLiteral("/source%1.mp3").arg(++number);
        runLame(options + QStringList{wav, path});
        // Chosen by the start of the name, so renaming that entry would leave its extension in
        // place.
        if (name.startsWith(QLatin1String("Xing without")))
            dropLameExtension(path);
        sources.append({name, path});
    }
    return sources;
}

QString writeJingle(const QString& folder, const QStringList& lameOptions)
{
    const QString wav = folder + QStringLiteral("/jingle.wav");
    QProcess sox;
    // With -R sox works repeatably, so the jingle does not vary between runs.
    sox.start(QStringLiteral("sox"),
              {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1.3", "sine",
               "300-2400", "square", "523", "gain", "-9"});
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0)
        qFatal("sox could not make a jingle (scripts/install-deps installs it): %s",
               sox.readAllStandardError().constData());
    const QString path = folder + QStringLiteral("/jingle.mp3");
    runLame(lameOptions + QStringList{wav, path});
    return path;
}

Decoded ffmpegDecode(const QString& path)
{
    QProcess ffmpeg;
    // Left to find the format itself, as people run it: it warns of a file of fewer than seven
    // frames that it might not be MP3.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "warning", "-nostdin", "-i", path, "-f", "s16le", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qFatal("ffmpeg could not decode %s (scripts/install-deps installs it): %s",
               qPrintable(path), ffmpeg.readAllStandardError().constData());
    const QByteArray pcm = ffmpeg.readAllStandardOutput();
    Decoded decoded;
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
    // Raw samples carry no channel count, so it comes from the file's first frame; the file must
    // have one.
    decoded.channels = index.frames().front().header().channels();
    decoded.samples.resize(size_t(pcm.size() / 2));
    for (size_t i = 0; i < decoded.samples.size(); ++i)
        decoded.samples[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    // At this log level ffmpeg writes warnings and worse only, so every line that is not blank is
    // kept.
    for (const QByteArray& line : ffmpeg.readAllStandardError().split('\n'))
        if (!line.trimmed().isEmpty())
            decoded.warnings << QString::fromUtf8(line.trimmed());
    return decoded;
}

qint64 ffmpegSkippedSamples(const Mp3FrameIndex& index)
{
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    if (!header || !header->info.lame)
        return 0;
    // Compares the first four characters, so the version behind the name does not matter.
    const QByteArray name = header->info.lame->encoder.left(4);
    if (name != "LAME" && name != "Lavf" && name != "Lavc")
        return 0;
    // An encoder delay of 576 gives 1105.
    return header->info.lame->encoderDelay + 529;
}

QStringList mpg123Complaints(const QString& path)
{
    // The lines mpg123 prints for a sound file; whatever does not match counts as a complaint.
    static const QRegularExpression usual(
        QStringLiteral("^(High Performance MPEG|\\t|Playing MPEG stream|MPEG [12]|Directory: |"
                       "\\[\\d+:\\d\\d\\] Decoding of .* finished\\.$|"
                       "\\S?> \\d+\\+\\d+ |"
                       "(Title|Artist|Album|Year|Comment|Genre|Track):)"));
    QStringList complaints;
    // Its messages come on standard error, and progress lines may end in a bare carriage return,
    // so both line ends split.
    for (const QString& line : runOutput(QStringLiteral("mpg123"), {"-t", path}, true)
                                   .split(QRegularExpression("[\r\n]"))) {
        if (!line.trimmed().isEmpty() && !usual.match(line).hasMatch())
            complaints << line;
    }
    return complaints;
}

QStringList mp3valFindings(const QString& path)
{
    // File name and offset stay out of what is captured, so the same finding at several offsets
    // becomes one entry once duplicates are removed.
    static const QRegularExpression finding(
        QStringLiteral("^(WARNING|ERROR): \"[^\"]*\"(?: \\(offset 0x[0-9a-f]+\\))?: (.*)$"));
    QStringList findings;
    for (const QString& line : runOutput(QStringLiteral("mp3val"), {path}, false).split(u'\n')) {
        const QRegularExpressionMatch match = finding.match(line.trimmed());
        if (match.hasMatch())
            findings << match.captured(1) + QStringLiteral(": ") + match.captured(2);
    }
    findings.removeDuplicates();
    return findings;
}

} // namespace EdgeSources
