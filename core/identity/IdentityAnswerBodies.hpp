// The small bodies the identity client reads from failing answers. Each is a
// JSON object whose keys may all be missing or null; unrecognised keys are
// ignored; a key of the wrong JSON type makes the whole body unreadable
// (fromJSON throws JSONDecodeError, readBody gives nothing).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {

// A refusal of a write (409): the service's refusal code and its text.
struct IdentityRefusal {
    std::optional<std::string> code;
    std::optional<std::string> error;

    [[nodiscard]] static IdentityRefusal fromJSON(const JSONValue& json);
};

// The refusal of a body that is too large (413); "blob_missing" names the
// attachments whose blobs the service lacks.
struct TooLargeRefusal {
    std::optional<std::string> code;
    std::optional<std::vector<std::string>> ids;
    std::optional<std::string> error;

    [[nodiscard]] static TooLargeRefusal fromJSON(const JSONValue& json);
};

// The body of a rate limit (429, 503).
struct RateLimitBody {
    std::optional<std::string> error;
    std::optional<double> retryAfterSeconds;

    [[nodiscard]] static RateLimitBody fromJSON(const JSONValue& json);
};

// The error text of any other failing answer, and the answer of the whole
// snapshot write. A "snapshot" that is not a vault snapshot document makes
// the body unreadable.
struct SyncResponse {
    std::optional<VaultSnapshot> snapshot;
    std::optional<std::string> error;

    [[nodiscard]] static SyncResponse fromJSON(const JSONValue& json);
};

// The "error" text of a failing answer's body read as SyncResponse; absent
// when the body does not read or has none.
[[nodiscard]] std::optional<std::string> errorTextOf(std::string_view body);

// The body read as Body; nothing when it is not JSON, nests too deep, or
// does not read as Body.
template <class Body>
[[nodiscard]] std::optional<Body> readBody(std::string_view bytes) {
    const auto json = JSONValue::tryParse(bytes);
    if (!json) return std::nullopt;
    try {
        return Body::fromJSON(*json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

}  // namespace vevu
