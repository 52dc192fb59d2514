/*
 * Builds one scratch folder on the first request and hands out the same path from then on, after
 * the audio driver variable has been set and the sample files put in place.
 */
#include "MediaScratch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

void copyFixture(const QDir& folder, const QString& fixture, const QString& name)
{
    QFile::copy(QStringLiteral(VARNOSK_FIXTURES "/") + fixture, folder.filePath(name));
}

void writeText(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString makeScratchFolder()
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Static because QTemporaryDir deletes its folder when destroyed; a plain local would take the
    // folder away before the returned path could be used.
    static QTemporaryDir scratch;
    const QDir folder(scratch.path());
    copyFixture(folder, QStringLiteral("tone1k-mono-22k.mp3"), QStringLiteral("a.mp3"));
    copyFixture(folder, QStringLiteral("tone440-truncated.mp3"), QStringLiteral("b.mp3"));
    copyFixture(folder, QStringLiteral("tone440-id3v2.mp3"), QStringLiteral("two words.mp3"));
    writeText(folder, QStringLiteral("empty.mp3"), QByteArray());
    writeText(folder, QStringLiteral("text.mp3"), "not music\n");
    folder.mkdir(QStringLiteral("folder.mp3"));
    return folder.path();
}

} // namespace

QString mediaScratchFolder()
{
    static const QString folder = makeScratchFolder();
    return folder;
}
