#include "commands/PlayerFile.h"

#include "playback/cMCI.h"
#include "surgery/CutOrDivide.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Whether two paths name one file: through symbolic links when both exist, by name otherwise.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

qint64 partNumberOf(const QString& fileName)
{
    static const QRegularExpression partName(QStringLiteral("^Varnosk([1-9][0-9]*)\\.mp3$"));
    const QRegularExpressionMatch match = partName.match(fileName);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

PlayerFile::PlayerFile(cMCI& player, std::function<void()> close)
    : player(player), close(std::move(close))
{
}

QString PlayerFile::path() const
{
    const QString quoted = player.FileName();
    return quoted.mid(1, quoted.size() - 2);
}

void PlayerFile::letGoOf(const QString& output) const
{
    // A file the player holds that a job writes over would pair the new bytes with the old play
    // length and an old mark.
    const QString held = path();
    if (!held.isEmpty() && !output.isEmpty() && sameFile(output, held))
        close();
}

QString PlayerFile::partIn(const QString& folder, double count) const
{
    const qint64 part = partNumberOf(QFileInfo(path()).fileName());
    if (part < 1 || part > count || count > MostParts)
        return {};
    return partFileName(folder, int(part));
}
