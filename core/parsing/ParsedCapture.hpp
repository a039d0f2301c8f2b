// What one capture text says, as the capture parser reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TodoRecurrence.hpp"

namespace vevu {

// The await a capture's leading trigger asks for: "await:" and "waiting:"
// wait on someone, "park:" parks the thing for later.
enum class AwaitMarker { waiting, parked };

// "waiting" or "parked".
[[nodiscard]] std::string_view rawValue(AwaitMarker marker);
// nullopt for any other text.
[[nodiscard]] std::optional<AwaitMarker> awaitMarkerFromRawValue(std::string_view raw);

struct ParsedCapture {
    // The cleaned text: tag and person markers stay, the leading trigger,
    // brain, day and repeat markers outside code and later marker lines go.
    std::string text;
    // Tag paths as first typed (1 to 3 levels), unique under lower-casing.
    std::vector<std::string> tagNames;
    // Names after "@" as first typed, unique under lower-casing.
    std::vector<std::string> personNames;
    // The path of the last brain marker.
    std::optional<std::string> brainName;
    // 12:00 on the day of the last valid day marker, ms since 1970.
    std::optional<double> datedAt;
    // A todo trigger began the text or a repeat marker stands outside code;
    // never set together with an await.
    bool explicitTodo = false;
    std::optional<AwaitMarker> explicitAwait;
    TodoRecurrence recurrence = TodoRecurrence::none;

    // Field by field; texts compare by canonical equivalence.
    bool operator==(const ParsedCapture& other) const;
};

}  // namespace vevu
