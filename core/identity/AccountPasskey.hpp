// One passkey of the account, as the identity service lists it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct AccountPasskey {
    std::string id;                    // identifies the passkey
    std::string name;                  // the name the user sees
    double createdAt = 0;              // ms since 1970
    std::optional<double> lastUsedAt;  // ms since 1970; absent when never used

    // A point in time, in seconds since 1970 held as a double: no integer
    // conversion, so any stored time passes.
    using Instant = std::chrono::sys_time<std::chrono::duration<double>>;

    // createdAt / 1000 seconds after 1970-01-01 00:00 UTC.
    [[nodiscard]] Instant created() const;
    // The same of lastUsedAt; absent when never used.
    [[nodiscard]] std::optional<Instant> lastUsed() const;

    // "id", "name" (texts) and "createdAt" (a number) must be there and not
    // null; "lastUsedAt" may be missing or null. Other keys are ignored.
    // Throws JSONDecodeError.
    [[nodiscard]] static AccountPasskey fromJSON(const JSONValue& json);
    // The keys in field order; "lastUsedAt" only when present.
    [[nodiscard]] JSONValue toJSON() const;

    // Field by field: texts by canonical equivalence, times as doubles.
    friend bool operator==(const AccountPasskey& a, const AccountPasskey& b);
};

}  // namespace vevu
