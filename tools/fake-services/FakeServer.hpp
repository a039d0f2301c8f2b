// The HTTP side of the fake service, over libmicrohttpd: listens on
// 127.0.0.1 only, serves each connection on a thread of its own (so a delay
// holds up only its own connection), and runs each request through the
// control interface, or through capture, switches and the service's routes.
//
// The request is read as it came: the target and the header values exactly
// as the client sent them, still percent-encoded.
#pragma once

#include <optional>

#include "FakeService.hpp"

struct MHD_Daemon;

namespace vevu::fake {

class FakeServer {
public:
    explicit FakeServer(FakeService& service) : service_(service) {}
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Starts serving on 127.0.0.1 at the port (0: any free one) and gives the
    // port; absent when it cannot be had. Serving runs on the library's own
    // threads until the process ends.
    [[nodiscard]] std::optional<int> start(int port);

    // The answer to one request; absent when the connection is to be closed
    // without one (a drop switch).
    [[nodiscard]] std::optional<FakeResponse> answer(FakeRequest& request);

private:
    [[nodiscard]] FakeResponse runRoute(const FakeRouter& router, FakeRequest& request);

    FakeService& service_;
    MHD_Daemon* daemon_ = nullptr;
};

}  // namespace vevu::fake
