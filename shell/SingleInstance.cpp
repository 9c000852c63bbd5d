/*
 * Keeps one running instance per user with a lock file and a local socket placed side by side. The
 * first start claims the lock and listens. A later start fails to claim and calls handOver, which
 * sends a ComeToFront frame, optionally followed by a CopyData frame, and waits for a one-byte
 * ack. On the server side, each connection's bytes collect in a HandOver::Reader whose decoded
 * messages become signals; a malformed frame aborts that connection, and every connection is
 * aborted after kConnectionTimeoutMs.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {
// An incomplete or idle connection is dropped after this long.
constexpr int kConnectionTimeoutMs = 10000;

QString runtimeFolder() {
    // Qt creates it private to the user (0700) when XDG_RUNTIME_DIR is not set.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // No runtime location is known, so the shared temporary folder is used.
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}
}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

// Both sides build the same path from the name, so a later start finds the server.
QString SingleInstance::serverPath(const QString& name) { return runtimeFolder() + QLatin1Char('/') + name; }

bool SingleInstance::claim() {
    // Kept as a member so the lock stays held for the object's lifetime; QLockFile unlocks when
    // destroyed.
    lock_ = std::make_unique<QLockFile>(serverPath(name_) + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}

bool SingleInstance::listen() {
    const QString path = serverPath(name_);
    // We hold the lock, so a socket file left there belongs to a dead instance.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    // Limits socket access to the user who owns the process.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return server_->listen(path);
}

void SingleInstance::onNewConnection() {
    // Drains every pending connection, since one signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connections_.insert(socket, Connection{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            connections_.remove(socket);
            socket->deleteLater();
        });
        QPointer<QLocalSocket> guard(socket);
        // The timer runs from connection time and is not restarted by reads; the guard avoids
        // touching a socket already deleted.
        QTimer::singleShot(kConnectionTimeoutMs, this, [guard] {
            if (guard) guard->abort();
        });
        // Bytes that arrived before readyRead was connected would otherwise wait for the next
        // read.
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    auto it = connections_.find(socket);
    // A connection already removed on disconnect is ignored.
    if (it == connections_.end()) return;
    it->reader.append(socket->readAll());
    // Handlers may let pending events through; a nested read only buffers.
    if (it->busy) return;
    it->busy = true;
    QPointer<QLocalSocket> guard(socket);
    while (true) {
        // Looked up again on each pass, since an emitted handler may run events that remove the
        // connection or delete the socket.
        auto conn = connections_.find(socket);
        if (!guard || conn == connections_.end()) return;
        auto message = conn->reader.next();
        if (!message) {
            conn->busy = false;
            return;
        }
        if (std::holds_alternative<HandOver::Malformed>(*message)) {
            // Aborting triggers disconnected, which removes the connection and schedules the
            // socket's deletion.
            socket->abort();
            return;
        }
        if (std::holds_alternative<HandOver::ComeToFront>(*message)) {
            emit comeToFront();
        } else {
            // The ack is written only after the copyData handlers return, so the sender's wait
            // ends once the text was handled.
            emit copyData(std::get<HandOver::CopyData>(*message).text);
            if (guard && guard->state() == QLocalSocket::ConnectedState) {
                guard->write(&HandOver::kAck, 1);
                guard->flush();
            }
        }
    }
}

bool SingleInstance::handOver(const QString& name, const std::optional<QString>& text, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverPath(name));
    if (!socket.waitForConnected(timeoutMs)) return false;
    // ComeToFront is always sent first, with the text (when given) in the same write.
    QByteArray frames = HandOver::encodeComeToFront();
    if (text) frames += HandOver::encodeCopyData(*text);
    socket.write(frames);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    if (text) {
        // Wait until the running instance has handled the text.
        if (!socket.waitForReadyRead(timeoutMs)) return false;
        // The ack is awaited only when text was sent; any first byte other than kAck counts as
        // failure.
        if (!socket.read(1).startsWith(HandOver::kAck)) return false;
    }
    socket.disconnectFromServer();
    return true;
}
