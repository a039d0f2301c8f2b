// The running app's side of the single instance: listens on the instance
// socket and hands each later launch's request to the app, on a later
// event-loop turn. Only a peer of this user is heard, a request is read
// within two seconds and up to maxLaunchRequestBytes, and a few launches
// may wait at once; anything else is dropped without an answer.
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <filesystem>
#include <functional>

#include "Vevu/app/launch/LaunchRequest.hpp"
#include "platform/net/Descriptor.hpp"

class QLocalServer;
class QLocalSocket;

namespace vevu {

class LaunchServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(LaunchRequest)>;

    // Listens on `socket`, removing a file left there by an earlier process:
    // the caller holds the instance lock, so no other listener can own it.
    // Throws std::runtime_error when it cannot listen.
    explicit LaunchServer(const std::filesystem::path& socket, QObject* parent = nullptr);
    // Takes over `listening`, a socket the launcher already listens on at
    // `socket` (later launches may wait in its queue); listens itself as
    // above when it holds none.
    LaunchServer(const std::filesystem::path& socket, net::Descriptor listening, QObject* parent = nullptr);
    ~LaunchServer() override;

    // Requests that came before a handler was set are handed over now, on a
    // later turn, in the order they came.
    void setHandler(Handler handler);

    // The most launches read at once; further ones are closed at once.
    static constexpr int maxWaitingLaunches = 8;
    static constexpr int readTimeoutMs = 2000;

private:
    void accept();
    void read(QLocalSocket* socket);
    void deliver(LaunchRequest request);
    void deliverWaiting();

    QLocalServer* server_;
    std::filesystem::path path_;
    Handler handler_;
    std::deque<LaunchRequest> waiting_;
    int reading_ = 0;
};

}  // namespace vevu
