// The ingest service's answer to a posted capture, and the shape in which the
// text of a failing answer is read.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct IngestMessage {
    std::optional<std::string> id;
    std::optional<std::string> error;

    // An object whose "id" and "error", each missing or null for absent, are
    // strings. Throws JSONDecodeError.
    [[nodiscard]] static IngestMessage fromJSON(const JSONValue& json);

    // Both fields, by canonical equivalence.
    friend bool operator==(const IngestMessage& a, const IngestMessage& b);
};

}  // namespace vevu
