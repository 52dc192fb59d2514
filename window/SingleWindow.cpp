#include "window/SingleWindow.h"

#include "dialogs/Settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <optional>
#include <unistd.h>

namespace {

// A running window answers at once; one that does not within this time is taken for gone.
constexpr int answerWaitMs = 5000;
const QByteArray okReply = QByteArrayLiteral("OK\n");

QByteArray requestFor(const QStringList& paths)
{
    QByteArray request;
    for (const QString& path : paths)
        request += QFile::encodeName(path) + '\0';
    return request + '\0';
}

// The paths of a complete request; nothing while its end has not arrived.
std::optional<QStringList> pathsOf(const QByteArray& request)
{
    QStringList paths;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = request.indexOf('\0', start);
        if (end < 0)
            return std::nullopt;
        if (end == start)
            return paths;
        paths.append(QFile::decodeName(request.mid(start, end - start)));
        start = end + 1;
    }
}

} // namespace

QString SingleWindow::userSocketPath()
{
    return socketPathFor(settingsStorePath());
}

QString SingleWindow::socketPathFor(const QString& settingsFile)
{
    // The runtime folder belongs to the user alone (0700); the user id is in the name for a
    // folder shared all the same.
    const QByteArray owner = QByteArray::number(::getuid()) + '\0' + settingsFile.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(owner, QCryptographicHash::Sha256).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/varnosk-" +
           QString::fromLatin1(hash.left(16));
}

SingleWindow::SingleWindow(const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

SingleWindow::~SingleWindow() = default;

bool SingleWindow::isListening() const
{
    return m_server->isListening();
}

bool SingleWindow::handOverOrListen(const QStringList& absolutePaths)
{
    // Two starts at the same moment would both find no window and both listen: the lock lets one
    // decide at a time. A lock its holder left by crashing is taken over; without a lock at all
    // (no runtime folder) the start still goes on.
    QLockFile deciding(m_socketPath + ".lock");
    deciding.tryLock(answerWaitMs);
    if (handOver(absolutePaths))
        return true;
    listen();
    return false;
}

bool SingleWindow::handOver(const QStringList& absolutePaths)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // No socket at all, or one that a crashed run left behind and nobody listens on.
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.write(requestFor(absolutePaths));
    QByteArray reply;
    while (reply.size() < okReply.size()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(answerWaitMs))
            break;
        reply += socket.readAll();
    }
    return reply == okReply;
}

void SingleWindow::listen()
{
    // Nobody answered on the name, so whatever holds it is left over from a crashed run.
    QLocalServer::removeServer(m_socketPath);
    m_server->listen(m_socketPath);
}

void SingleWindow::answer(QLocalSocket* socket)
{
    const std::optional<QStringList> paths = pathsOf(socket->peek(socket->bytesAvailable()));
    if (!paths)
        return;
    socket->readAll();
    socket->write(okReply);
    socket->disconnectFromServer();
    // The window may show a message for the files; the socket is done with before that.
    QMetaObject::invokeMethod(
        this, [this, files = *paths] { emit filesHandedOver(files); }, Qt::QueuedConnection);
}
