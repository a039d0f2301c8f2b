// A record the service refused as too large, held back for a while so that
// every push does not send it again: the hash of the refused row version,
// when it was refused and the build that sent it.
//
// JSON form {"hash", "at", "build"}, all three required; other keys are
// ignored.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct RefusedRecord {
    // How long a refused row version is held back: 24 hours, in ms.
    static constexpr double retryAfter = 86'400'000;

    std::string hash;   // content hash of the refused row version
    double at = 0;      // ms since 1970
    std::string build;  // the app build that sent it

    // Whether the row is still held back: only the same row version (hash),
    // from the same build, less than retryAfter after the refusal. An absent
    // hash, another hash or another build is tried again at once.
    [[nodiscard]] bool holds(const std::optional<std::string>& rowHash, double now,
                             const std::string& sendingBuild) const;

    // Throws JSONDecodeError.
    [[nodiscard]] static RefusedRecord fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const RefusedRecord& a, const RefusedRecord& b) = default;
};

}  // namespace vevu
