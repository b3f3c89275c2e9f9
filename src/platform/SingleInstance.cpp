/*
 * Decides whether this process runs the program or passes its arguments to one already running.
 * start takes a lock file in a private folder and, when it wins, listens on a local socket there.
 * A later process finds the lock held and calls handOver, which sends a length-prefixed frame and
 * waits for a one-byte acknowledgement. On the first side, readFrom checks the frame and emits
 * received.
 */
#include "platform/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

namespace {

constexpr char Acknowledge = 'A';
constexpr int ReadTimeoutMs = 2000;

// Fails when the folder cannot be made, is a symbolic link, is not a directory or is not writable;
// otherwise it is narrowed to owner-only access.
bool makePrivateFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || !info.isWritable())
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/corvanel-") + qEnvironmentVariable("USER");
    return base + QStringLiteral("/corvanel");
}

SingleInstance::Role SingleInstance::start()
{
    if (!makePrivateFolder(folder_))
        return Role::First;
    lock_ = std::make_unique<QLockFile>(lockPath());
    lock_->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            // Held: by a live process, since tryLock already removes the lock of a dead one.
            lock_.reset();
            return Role::Second;
        }
        // Any other lock error lets this process run as the first instance, as the header
        // promises.
        lock_.reset();
        return Role::First;
    }
    // The lock is ours, so a socket left by a dead instance can go.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        delete server_;
        server_ = nullptr;
        return Role::First;
    }
    // One signal can stand for several connections, so every pending socket is taken.
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            readFrom(socket);
    });
    return Role::First;
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    // A hand-over is a 32-bit length and that many bytes of UTF-8; anything else is dropped.
    auto* timer = new QTimer(socket);
    // The timer is a child of the socket and dies with it; a sender that has not finished within
    // ReadTimeoutMs is aborted.
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (socket->bytesAvailable() < 4)
            return;
        // The length is only peeked, so a frame that arrives in pieces is consumed only once all
        // of it is there; readyRead fires again for each further piece.
        QByteArray head = socket->peek(4);
        QDataStream in(head);
        quint32 length = 0;
        in >> length;
        if (length > MaxHandOverBytes) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < 4 + static_cast<qint64>(length))
            return;
        socket->read(4);
        const QByteArray bytes = socket->read(length);
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString text = decode(bytes);
        // Even text that fails UTF-8 decoding is acknowledged, but only text that decoded cleanly
        // is emitted.
        socket->write(&Acknowledge, 1);
        socket->flush();
        socket->disconnectFromServer();
        if (!decode.hasError())
            emit received(text);
    });
    timer->start(ReadTimeoutMs);
}

bool SingleInstance::handOver(const QString& text, int timeoutMs)
{
    const QByteArray bytes = text.toUtf8();
    // The size is checked before connecting, against the same limit the receiver applies.
    if (bytes.size() > MaxHandOverBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << static_cast<quint32>(bytes.size());
    frame.append(bytes);
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Each wait gets the full timeoutMs, so the whole exchange can take longer than one timeout.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Acknowledge;
}

QString SingleInstance::joinArguments(const QStringList& arguments, const QString& workingFolder)
{
    const QString joined = arguments.join(QLatin1Char(' '));
    if (joined.isEmpty())
        return joined;
    // The joined arguments form one path: "a b.txt" from /home/u gives "/home/u/a b.txt"; an
    // absolute path is only cleaned of "." and ".." parts.
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(joined));
}
