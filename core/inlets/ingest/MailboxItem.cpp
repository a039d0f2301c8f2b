/*
 * Converts mailbox items between JSON and their struct, and derives a creation time and a client
 * id from the stored fields. Only "id" is required when reading; other absent fields stay absent
 * and are left out again when writing. The derived values are computed on each call and are not
 * part of the JSON.
 */
#include "inlets/ingest/MailboxItem.hpp"

#include <algorithm>
#include <string_view>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {
namespace {

constexpr std::string_view kClientPrefix = "client:";

}  // namespace

// Takes the earlier of the two times, counting only those above 0, so a zero, negative or NaN time
// is treated as absent. Received 2000 and captured 1500 give 1500; received 2000 and captured 0
// give 2000.
std::optional<double> MailboxItem::createdAt() const noexcept {
    const bool received = receivedAt && *receivedAt > 0;
    const bool captured = capturedAt && *capturedAt > 0;
    if (received && captured) return std::min(*receivedAt, *capturedAt);
    if (received) return receivedAt;
    if (captured) return capturedAt;
    return std::nullopt;
}

// "client:ab1" gives "ab1"; the bare prefix gives nothing, so a returned id is not empty. Its
// characters and length are not checked against the client id rules here.
std::optional<std::string> MailboxItem::clientId() const {
    if (!messageId || !messageId->starts_with(kClientPrefix) || messageId->size() == kClientPrefix.size()) {
        return std::nullopt;
    }
    return messageId->substr(kClientPrefix.size());
}

MailboxItem MailboxItem::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {
        .id = in.required<std::string>("id"),
        .text = in.optional<std::string>("text"),
        .channel = in.optional<std::string>("channel"),
        .from = in.optional<std::string>("from"),
        .todo = in.optional<bool>("todo"),
        .messageId = in.optional<std::string>("messageId"),
        .receivedAt = in.optional<double>("receivedAt"),
        .capturedAt = in.optional<double>("capturedAt"),
    };
}

JSONValue MailboxItem::toJSON() const {
    return JSONObjectBuilder(8)
        .add("id", id)
        .addIfPresent("text", text)
        .addIfPresent("channel", channel)
        .addIfPresent("from", from)
        .addIfPresent("todo", todo)
        .addIfPresent("messageId", messageId)
        .addIfPresent("receivedAt", receivedAt)
        .addIfPresent("capturedAt", capturedAt)
        .build();
}

bool operator==(const MailboxItem& a, const MailboxItem& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.text, b.text) && same(a.channel, b.channel) && same(a.from, b.from) &&
           a.todo == b.todo && same(a.messageId, b.messageId) && same(a.receivedAt, b.receivedAt) &&
           same(a.capturedAt, b.capturedAt);
}

MailboxPayload MailboxPayload::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // A payload without a mailbox yields an empty list, which callers cannot tell from a mailbox
    // that holds no items.
    return {in.optional<std::vector<MailboxItem>>("mailbox").value_or(std::vector<MailboxItem>{})};
}

}  // namespace vevu
