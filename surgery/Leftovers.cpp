/*
 * Names hidden part files after the machine and process that write them, and later tells from such
 * a name whether its writer is gone. hiddenFileName builds the name from machineTag and a pid, and
 * isDeadLeftover parses both back through currentName, so the two formats must change together.
 * removeStaleLeftovers applies that test to a folder and deletes what it finds dead.
 */
#include "surgery/Leftovers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

namespace {

const QRegularExpression& currentName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.Varnosk-([0-9a-f]{16})-(\\d+)-[0-9a-f]{16}\\.part$"));
    return pattern;
}

const QRegularExpression& olderName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.Varnosk-\\d+-[0-9a-f]{16}\\.part$"));
    return pattern;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

QByteArray linkText(const char* path)
{
    char target[256];
    const ssize_t size = ::readlink(path, target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

// Signal 0 delivers nothing and only asks whether the pid exists; EPERM means it does, under
// another user. The range check keeps 0 and negative values from kill, which takes them as process
// groups.
bool processRuns(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool isDeadLeftover(const QString& folder, const QString& name)
{
    const QRegularExpressionMatch match = currentName().match(name);
    if (match.hasMatch() && match.captured(1) == machineTag() &&
        !processRuns(match.captured(2).toLongLong()))
        return true;
    // Age decides for the rest: older names, another machine's tag, or a pid that is in use.
    if (!match.hasMatch() && !olderName().match(name).hasMatch())
        return false; // not one of ours
    const QFileInfo info(QDir(folder).filePath(name));
    return info.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 60 * 60;
}

QString machineTag()
{
    static const QString tag = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QSysInfo::machineHostName().toUtf8() + '\n');
        hash.addData(fileText(QStringLiteral("/proc/sys/kernel/random/boot_id")) + '\n');
        // Containers on one host can share a boot id yet number their processes separately.
        hash.addData(linkText("/proc/self/ns/pid"));
        return QString::fromLatin1(hash.result().toHex().left(16));
    }();
    return tag;
}

QString hiddenFileName(qint64 pid)
{
    return QStringLiteral(".Varnosk-%1-%2-%3.part")
        .arg(machineTag())
        .arg(pid)
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

int removeStaleLeftovers(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".Varnosk-*.part")}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QString& name : names) {
        if (isDeadLeftover(folder, name) && QFile::remove(QDir(folder).filePath(name)))
            ++removed;
    }
    return removed;
}
