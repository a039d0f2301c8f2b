/*
 * Reads launch requests from local connections and passes them to a handler. Control runs from
 * accept through read and deliver to deliverWaiting, which starts on a fresh event-loop turn.
 * Partial bytes live on each socket as a property, so connections don't mix, while waiting_ holds
 * decoded requests until a handler is set.
 */
#include "Vevu/app/launch/LaunchServer.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace vevu {

namespace {

// Where a connection keeps what it has read so far.
const char* const receivedProperty = "vevuLaunchBytes";

// Whether the process at the other end runs as this user. The socket's
// folder is private already; this holds even where it is not.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    // The kernel supplies these credentials, not the peer. A missing descriptor or a failed query
    // counts as another user.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

}  // namespace

LaunchServer::LaunchServer(const std::filesystem::path& socket, QObject* parent)
    : LaunchServer(socket, net::Descriptor(), parent) {}

LaunchServer::LaunchServer(const std::filesystem::path& socket, net::Descriptor listening, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), path_(socket) {
    server_->setMaxPendingConnections(maxWaitingLaunches);
    bool listens = false;
    if (listening) {
        listens = server_->listen(static_cast<qintptr>(listening.get()));
        // The server owns the descriptor once it listens on it.
        if (listens) (void)listening.release();
    } else {
        std::error_code ignored;
        // A socket file left at the path can make listen fail. An error here is ignored because
        // listen then reports the trouble.
        std::filesystem::remove(path_, ignored);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        listens = server_->listen(QString::fromStdString(path_.native()));
    }
    if (!listens) {
        throw std::runtime_error("cannot listen for later launches: " + server_->errorString().toStdString());
    }
    connect(server_, &QLocalServer::newConnection, this, &LaunchServer::accept);
}

LaunchServer::~LaunchServer() {
    server_->close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void LaunchServer::setHandler(Handler handler) {
    handler_ = std::move(handler);
    QTimer::singleShot(0, this, &LaunchServer::deliverWaiting);
}

void LaunchServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // With eight admitted sockets still alive, a ninth is aborted here, before it is counted;
        // deleteLater is already connected, so it is freed too.
        if (reading_ >= maxWaitingLaunches || !peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        ++reading_;
        // Counted down on destruction, not on disconnect, so a slot stays taken until the socket
        // object is gone.
        connect(socket, &QObject::destroyed, this, [this] { --reading_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // The socket is the timer's context, so the timer dies with it and cannot touch a deleted
        // socket.
        QTimer::singleShot(readTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes may have arrived before readyRead was connected, and no signal would follow for
        // them.
        read(socket);
    }
}

void LaunchServer::read(QLocalSocket* socket) {
    QByteArray received = socket->property(receivedProperty).toByteArray();
    // Caps the total, not this one read, so a peer cannot grow the buffer past one largest
    // request.
    received += socket->read(static_cast<qint64>(launchRequestPrefixBytes + maxLaunchRequestBytes) - received.size());
    socket->setProperty(receivedProperty, received);
    if (received.size() < static_cast<qsizetype>(launchRequestPrefixBytes)) return;

    const std::string_view bytes(received.constData(), static_cast<std::size_t>(received.size()));
    const auto length = launchRequestBodyLength(bytes.substr(0, launchRequestPrefixBytes));
    if (!length) {
        socket->abort();
        return;
    }
    if (bytes.size() < launchRequestPrefixBytes + *length) return;
    auto request = decodeLaunchRequestBody(bytes.substr(launchRequestPrefixBytes, *length));
    if (!request) {
        socket->abort();
        return;
    }
    // The byte says the request was decoded and taken, not that the handler has run.
    socket->write(&launchRequestTaken, 1);
    socket->flush();
    socket->disconnectFromServer();
    deliver(std::move(*request));
}

void LaunchServer::deliver(LaunchRequest request) {
    waiting_.push_back(std::move(request));
    QTimer::singleShot(0, this, &LaunchServer::deliverWaiting);
}

void LaunchServer::deliverWaiting() {
    while (handler_ && !waiting_.empty()) {
        LaunchRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        // The request is already off the queue and the handler copied, so a handler may call
        // setHandler or run a nested event loop without destroying itself mid-call or getting the
        // same request twice.
        const Handler handler = handler_;
        handler(std::move(request));
    }
}

}  // namespace vevu
