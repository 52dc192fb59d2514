// Prints, each a median of three runs:
//   divide_cover_vs_copy   a 20-minute MP3 whose tag holds a 10 MiB cover, divided into 8 tagged
//                          parts, against cp of as many bytes as the parts hold, followed by sync
//                          (target: at most 1.5)
#include "BenchSupport.h"
#include "mp3/Id3v2Bytes.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int Runs = 3;
constexpr int Parts = 8;
constexpr qint64 MiB = 1024 * 1024;
// 20 minutes at 128 kbit/s.
constexpr qint64 AudioBytes = 1200 * 128000 / 8;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        stopBenchmark("cannot read " + path);
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        stopBenchmark("cannot write " + path);
}

// An ID3v2.3 tag of a title and a cover of 10 MiB of random bytes.
QByteArray coverTag(const QDir& dir)
{
    const QString coverFile = dir.filePath("cover.bin");
    writeRandomFile(coverFile, 10 * MiB, 5);
    const QByteArray cover = QByteArray("\0image/jpeg\0\x03\0", 14) + readAll(coverFile);
    QFile::remove(coverFile);
    const QByteArray title = QByteArray(1, '\0') + "Book";
    const QByteArray frames = id3v2::frameHeader(3, "TIT2", quint32(title.size())) + title +
                              id3v2::frameHeader(3, "APIC", quint32(cover.size())) + cover;
    return QByteArray("ID3\x03\x00\x00", 6) + id3v2::synchsafeBytes(quint32(frames.size())) +
           frames;
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.append(folder + u'/' + name);
    return files;
}

qint64 bytesIn(const QStringList& files)
{
    qint64 bytes = 0;
    for (const QString& file : files)
        bytes += QFileInfo(file).size();
    return bytes;
}

void divideCover(const QDir& dir)
{
    const QString tone = dir.filePath("tone.mp3");
    writeToneMp3(tone, AudioBytes);
    const QString book = dir.filePath("book.mp3");
    writeAll(book, coverTag(dir) + readAll(tone));
    QFile::remove(tone);
    const QString ours = dir.filePath("parts");
    dir.mkpath(ours);
    DivideRequest request;
    request.source = book;
    request.folder = ours;
    request.parts = Parts;
    const auto divide = [&] {
        IgnoredProgress bar;
        Divide(request, bar);
    };
    // The file's analysis, levels and all, is done before the clock runs, as for a file the
    // window has open: its decoding would take the cores from both rivals.
    AudioTimes(book, 0).framePeaksDb();
    // The peer copies as many bytes as the parts hold.
    divide();
    const qint64 partBytes = bytesIn(filesIn(ours));
    if (filesIn(ours).size() != Parts || partBytes < Parts * 10 * MiB)
        stopBenchmark("the divide did not give every part the cover");
    const QString same = dir.filePath("same-bytes.bin");
    writeRandomFile(same, partBytes, 6);
    const QString peer = dir.filePath("copy.bin");
    const Timings times = medianOf(Runs,
                                   {[&] {
                                        for (const QString& part : filesIn(ours))
                                            QFile::remove(part);
                                        warmCache(book);
                                        settleDisk();
                                    },
                                    divide},
                                   {[&] {
                                        QFile::remove(peer);
                                        warmCache(same);
                                        settleDisk();
                                    },
                                    [&] {
                                        runTool("cp", {same, peer});
                                        runTool("sync", {peer});
                                    }});
    printFigure("divide_cover_ms", times.ours);
    printFigure("cp_cover_bytes_ms", times.peer);
    printFigure("divide_cover_vs_copy", times.ratio);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, [](const QDir& dir, const QStringList&) { divideCover(dir); });
}
