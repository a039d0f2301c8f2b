// The queue of captures that local tools posted to the loopback listener, a
// port: kept on disk by the listener's store, beside the loopback server
// that fills it. The model files what waits in it once the vault is open.
#pragma once

#include <vector>

#include "inlets/LocalCapture.hpp"

namespace vevu {

class ListenerQueue {
public:
    virtual ~ListenerQueue() = default;

    // Reads the queue again from where it is kept, taking in what the
    // loopback server added since the last read.
    virtual void reload() = 0;
    // Every entry as last read, in queue order, finished ones included.
    [[nodiscard]] virtual std::vector<LocalCapture> captures() const = 0;
};

}  // namespace vevu
