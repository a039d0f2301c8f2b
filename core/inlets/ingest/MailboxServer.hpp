// What the mailbox pull needs of the ingest service: the waiting items, a
// claim on one, and the acknowledgement of those filed. The ingest client
// is one; any other server (a test's, a second service) can stand in.
#pragma once

#include <string>
#include <vector>

#include "inlets/ingest/MailboxItem.hpp"

namespace vevu {

class MailboxServer {
public:
    virtual ~MailboxServer() = default;

    // The items waiting in the mailbox, in the service's order.
    [[nodiscard]] virtual std::vector<MailboxItem> pending() = 0;
    // True when this device now holds the item and may file it.
    [[nodiscard]] virtual bool claim(const std::string& id) = 0;
    // Tells the service that these items are filed; it drops them.
    virtual void ack(const std::vector<std::string>& ids) = 0;
};

}  // namespace vevu
