// The ingest service's mailbox: one message waiting there, and the list the
// service answers with. Both come from outside and are read strictly: a
// member of the wrong type fails the item, and with it the whole list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu {

struct MailboxItem {
    std::string id;                                       // the service's id; what claim and ack name
    std::optional<std::string> text = std::nullopt;       // what was mailed or texted
    std::optional<std::string> channel = std::nullopt;    // "email", "sms", or another way in
    std::optional<std::string> from = std::nullopt;       // kept and compared, read by nothing
    std::optional<bool> todo = std::nullopt;              // kept and compared, read by nothing
    std::optional<std::string> messageId = std::nullopt;  // "client:<id>" for a capture handed over
    std::optional<double> receivedAt = std::nullopt;      // ms since 1970
    std::optional<double> capturedAt = std::nullopt;      // ms since 1970

    // The earlier of receivedAt and capturedAt among those above 0; absent
    // when neither is.
    [[nodiscard]] std::optional<double> createdAt() const noexcept;

    // The text after "client:" (exact case) at the start of messageId: the
    // client id a device posted the message with. Absent when messageId is
    // absent, begins otherwise, or holds nothing after the prefix.
    [[nodiscard]] std::optional<std::string> clientId() const;

    // "id" a string, required; every other member optional (missing or null
    // is absent), of its own type or the item fails. Throws JSONDecodeError.
    [[nodiscard]] static MailboxItem fromJSON(const JSONValue& json);
    // "id" and every present member; absent ones are left out.
    [[nodiscard]] JSONValue toJSON() const;

    // Every field; texts by canonical equivalence, times numerically.
    friend bool operator==(const MailboxItem& a, const MailboxItem& b);
};

// The answer to the pending list: the items in the service's order.
struct MailboxPayload {
    std::vector<MailboxItem> mailbox;

    // An object whose "mailbox", when present and not null, is a list of
    // items; one item that fails fails the whole answer. Throws
    // JSONDecodeError.
    [[nodiscard]] static MailboxPayload fromJSON(const JSONValue& json);
};

}  // namespace vevu
