// The HTTP side of the fake service: listens on 127.0.0.1 only and runs each
// request through the control interface, or through capture, switches and
// the service's routes.
#pragma once

#include <memory>

#include "FakeService.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace vevu::fake {

class FakeServer {
public:
    explicit FakeServer(FakeService& service);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Binds 127.0.0.1 on the port (0: any free one) and gives the port;
    // absent when the port cannot be had.
    [[nodiscard]] std::optional<int> bind(int port);
    // Serves until the process ends.
    void serve();

private:
    void handle(const httplib::Request& raw, httplib::Response& out);
    [[nodiscard]] FakeResponse runRoute(const FakeRouter& router, FakeRequest& request);

    FakeService& service_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace vevu::fake
