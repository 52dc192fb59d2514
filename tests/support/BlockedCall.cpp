#include "BlockedCall.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sys/syscall.h>

namespace {

// The call thread tid is in: its number and first argument, as /proc shows them.
QByteArray currentCall(qint64 tid)
{
    QFile file(QStringLiteral("/proc/%1/syscall").arg(tid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() < 2 ? QByteArray() : fields[0] + ' ' + fields[1];
}

} // namespace

bool waitForBlockedRead(qint64 tid, int fd, int timeoutMs)
{
    const QByteArray readOfFd = QByteArray::number(SYS_read) + " 0x" + QByteArray::number(fd, 16);
    QElapsedTimer clock;
    clock.start();
    while (currentCall(tid) != readOfFd) {
        if (clock.hasExpired(timeoutMs))
            return false;
        QThread::msleep(5);
    }
    return true;
}
