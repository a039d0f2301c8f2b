// A change that an AI tool queued and that waits until the vault is open in
// the web app, with the two texts a pending-write row shows: what kind of
// change it is, and a one-line summary of its arguments.
//
// Only ever read from the service, and read leniently: only "id" must be
// there; every other key that is missing, null or of the wrong type takes a
// default of its own, and a body that is not an object leaves the write
// without a body.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct MCPPendingWrite {
    // The arguments of the queued change; each key read on its own, a bad
    // one absent without touching the others.
    struct Body {
        std::optional<std::string> text{};       // text to create or append
        std::optional<std::string> title{};      // a thought's or todo's title (the current one when renaming)
        std::optional<std::string> nextTitle{};  // the new title
        std::optional<std::string> name{};       // a brain's, tag's or person's name (current when renaming)
        std::optional<std::string> nextName{};
        std::optional<std::string> tag{};  // a tag's name (current when renaming)
        std::optional<std::string> nextTag{};
        std::optional<std::string> toBrainId{};  // the target brain of a move

        // Throws JSONDecodeError only when the value is not an object.
        static Body fromJSON(const JSONValue& json);

        bool operator==(const Body&) const = default;
    };

    std::string id{};
    std::string op{};       // "" when missing
    std::string brainId{};  // "" when missing
    std::optional<std::string> thoughtId{};
    double createdAt = 0;  // ms since 1970; 0 when missing
    std::optional<Body> body{};

    // Throws JSONDecodeError when the value is not an object or its "id" is
    // not a string.
    static MCPPendingWrite fromJSON(const JSONValue& json);

    // createdAt as seconds since 1970.
    [[nodiscard]] double date() const noexcept { return createdAt / 1000; }
    // The label of the operation ("New thought", "Rename a tag", ...);
    // "Change" for an operation this build does not know (compared exactly,
    // case included).
    [[nodiscard]] std::string action() const;
    // A one-line summary of the body: the first title, name, tag or text
    // change found (old "to" new when both are given), its first line, at
    // most 80 characters with an ellipsis. Absent without a body or when
    // every field is blank.
    [[nodiscard]] std::optional<std::string> detail() const;

    bool operator==(const MCPPendingWrite&) const = default;
};

}  // namespace vevu
