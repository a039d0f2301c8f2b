// The hand-off of the loopback listener's queue to the ingest service, a
// port: the captures local tools posted while the vault was locked go to
// the account's mailbox before the account's data leaves this computer.
#pragma once

#include "Vevu/model/runtime/Task.hpp"

namespace vevu {

class ListenerHandOff {
public:
    virtual ~ListenerHandOff() = default;

    // Sends what waits in the queue. With `boundedWait` it waits at most
    // three seconds for pending vault writes first (the quit), else without
    // a bound. Never fails: what cannot be sent stays queued.
    virtual async::Task<> run(bool boundedWait) = 0;
};

}  // namespace vevu
