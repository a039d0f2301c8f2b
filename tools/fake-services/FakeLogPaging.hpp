// Logs of records (the vault's record log, each shared brain's log): the
// records a write carries, and reading page by page: the revision a read
// starts after, the page-size flags, and opaque cursors.
//
// A cursor stands for a place in a log: base64 of a fixed mark and the
// place as 8 big-endian bytes, so the text always holds "+", "/" and "=".
// Services read a query as a web form does, so a "+" that a client does not
// escape arrives as a space and the cursor is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeState;

// The "records" of a write body, each an object with a string "collection"
// and "id"; answers 400 (throws FakeAnswer) otherwise.
[[nodiscard]] std::vector<JSONObject> loggedRecords(const JSONObject& body);

[[nodiscard]] std::string cursorAt(std::int64_t place);

// The place a cursor stands for; answers 400 (throws FakeAnswer) for a text
// that is no cursor of ours.
[[nodiscard]] std::int64_t placeOfCursor(std::string_view cursor);

// A decimal 64-bit integer, all of the text; answers 400 otherwise.
[[nodiscard]] std::int64_t revisionParameter(const std::optional<std::string>& text);

// A whole-number flag of at least `least`; absent when unset or not one.
[[nodiscard]] std::optional<std::int64_t> countFlag(const FakeState& state, std::string_view name, std::int64_t least);

}  // namespace vevu::fake
