/*
 * Reads, writes and compares one passkey record, and offers its millisecond times as time points.
 * The stored doubles stay the source of truth: JSON and equality use them directly, and the time
 * points are computed on each call.
 */
#include "identity/AccountPasskey.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

// Divides as a double, so fractions of a second survive: 1500 ms becomes 1.5 s.
AccountPasskey::Instant instantOfMs(double ms) {
    return AccountPasskey::Instant(std::chrono::duration<double>(ms / 1000));
}

}  // namespace

AccountPasskey::Instant AccountPasskey::created() const { return instantOfMs(createdAt); }

std::optional<AccountPasskey::Instant> AccountPasskey::lastUsed() const {
    if (!lastUsedAt) return std::nullopt;
    return instantOfMs(*lastUsedAt);
}

AccountPasskey AccountPasskey::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Values are matched to fields by position, so this order must follow the declaration order in
    // the struct.
    return {in.required<std::string>("id"), in.required<std::string>("name"), in.required<double>("createdAt"),
            in.optional<double>("lastUsedAt")};
}

JSONValue AccountPasskey::toJSON() const {
    return JSONObjectBuilder(4)
        .add("id", id)
        .add("name", name)
        .add("createdAt", createdAt)
        .addIfPresent("lastUsedAt", lastUsedAt)
        .build();
}

bool operator==(const AccountPasskey& a, const AccountPasskey& b) {
    return textEqual(a.id, b.id) && textEqual(a.name, b.name) && a.createdAt == b.createdAt &&
           a.lastUsedAt == b.lastUsedAt;
}

}  // namespace vevu
