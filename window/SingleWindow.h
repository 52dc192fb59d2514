#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One window for each user and settings store: a later start hands its files to the window that
// runs already, over a local socket in the user's runtime folder, and ends.
//
// A request is each absolute path, in the file system's encoding, followed by a NUL, and one more
// NUL to end the list; the window answers "OK\n" once it has read it.
class SingleWindow : public QObject
{
    Q_OBJECT

public:
    // This user's socket for the settings store in use.
    static QString userSocketPath();
    // The socket for a settings file: tests with a home of their own never meet.
    static QString socketPathFor(const QString& settingsFile);

    explicit SingleWindow(const QString& socketPath = userSocketPath(), QObject* parent = nullptr);
    ~SingleWindow() override;

    // Hands the files to the running window and returns true once it has them. Otherwise this
    // object answers later starts from now on (a socket left by a crashed run is replaced) and
    // the caller opens the window; false then.
    bool handOverOrListen(const QStringList& absolutePaths);

    bool isListening() const;
    QString socketPath() const { return m_socketPath; }

signals:
    // A later start's files; none when it only asked for the window.
    void filesHandedOver(const QStringList& absolutePaths);

private:
    bool handOver(const QStringList& absolutePaths);
    void listen();
    void answer(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server;
};
