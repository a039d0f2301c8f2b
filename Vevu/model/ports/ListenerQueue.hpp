// The loopback listener's state, a port: the bearer token local tools
// present, and the queue of captures they posted, kept on disk by the
// listener's store (services/listener) beside the loopback server that fills
// it. The model answers the requests with it, files what waits in it once
// the vault is open, and hands the rest to the ingest service.
//
// Changes are kept in memory at once and written later, off the caller's
// thread; whenWritten tells when they are on disk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inlets/LocalCapture.hpp"

namespace vevu {

class ListenerQueue {
public:
    virtual ~ListenerQueue() = default;

    // Reads the queue again from where it is kept, taking in what another
    // writer added since the last read.
    virtual void reload() = 0;
    // Every entry as last read, in queue order, finished ones included.
    [[nodiscard]] virtual std::vector<LocalCapture> captures() const = 0;
    // The bearer token local tools present: a secret, never logged.
    [[nodiscard]] virtual const std::string& token() const = 0;
    // Keeps this queue, with the kept entries it lacks folded back in
    // (ListenerState::merge), and writes it.
    virtual void save(std::vector<LocalCapture> queue) = 0;
    // Drops every entry of the id, here and where the queue is kept.
    virtual void remove(std::string_view id) = 0;
    // Calls `done` once, from any thread, when every save and removal made
    // so far is on disk, or its write failed (the queue in memory stays
    // right either way).
    virtual void whenWritten(std::function<void()> done) = 0;
};

}  // namespace vevu
