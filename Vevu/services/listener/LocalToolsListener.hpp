// The loopback interface for local tools, bound to the app's model: the
// server hands each request to the model's handleLocalRequest on the
// model's thread (the main executor of the model's runtime, which the app
// builds over qtMainExecutor()) and sends back its answer, and the
// listener's state reaches the model's listenerError ("Localhost listener
// did not start." while it is down, nothing once it is up; the field
// notifies only when its text changes). The app makes one after the model,
// keeps it for the life of the process and starts it once.
//
//     LocalToolsListener listener(model, runtime);
//     listener.start();
#pragma once

#include <cstdint>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "inlets/server/LoopbackServer.hpp"

namespace vevu {

class LocalToolsListener {
public:
    // Port 47221 by default; tests pass port 0.
    LocalToolsListener(AppModel& model, async::Runtime& runtime, LoopbackServerOptions options = {});
    LocalToolsListener(const LocalToolsListener&) = delete;
    LocalToolsListener& operator=(const LocalToolsListener&) = delete;

    // Binds and serves; reports to the model's listenerError. Does nothing
    // while the server listens.
    void start() { server_.start(); }
    [[nodiscard]] bool isListening() const noexcept { return server_.isListening(); }
    [[nodiscard]] std::uint16_t port() const noexcept { return server_.port(); }

private:
    // Last: it goes first, so no request reaches a model or runtime that
    // has gone.
    LoopbackServer server_;
};

}  // namespace vevu
