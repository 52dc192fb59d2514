/*
 * Writes the input to one scratch file and leads the media service through a fixed session on it:
 * open, measure, play, pause, resume, seek, and play from the end. Most answers are dropped here,
 * because the service wrapper checks each one and keeps the first fault for the return.
 */
#include "CheckedMediaService.h"
#include "FuzzTargets.h"
#include "MediaScratch.h"

#include <QFile>
#include <chrono>
#include <thread>

QString fuzzMediaFile(QByteArrayView input)
{
    const QString path = mediaScratchFolder() + QStringLiteral("/input.mp3");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input.data(), input.size()) != input.size())
        return QStringLiteral("cannot write %1").arg(path);
    // Flushes the buffered bytes to disk, so that the service opens the whole input.
    file.close();

    CheckedMediaService service;
    if (service.run(QStringLiteral("Open \"%1\" Alias CurrMp3").arg(path)).status == 0) {
        // A reply that is no number becomes 0, and the later seek and play then go to 0.
        const qint64 length =
            service.run(QStringLiteral("Status CurrMp3 Length")).reply.toLongLong();
        service.run(QStringLiteral("Setaudio CurrMp3 Volume to 700"));
        service.run(QStringLiteral("Play CurrMp3 from 0"));
        // Long enough for the decoder and the audio callback to have started on the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        service.run(QStringLiteral("Pause CurrMp3"));
        service.run(QStringLiteral("Status CurrMp3 Mode"));
        service.run(QStringLiteral("Resume CurrMp3"));
        service.run(QStringLiteral("Status CurrMp3 Position"));
        service.run(QStringLiteral("Seek CurrMp3 To %1").arg(length / 2));
        service.run(QStringLiteral("Status CurrMp3 Position"));
        service.run(QStringLiteral("Play CurrMp3 from %1").arg(length));
        service.run(QStringLiteral("Status CurrMp3 Mode"));
    }
    service.closeAll();
    return service.fault();
}
