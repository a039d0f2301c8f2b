// Internal to the capture builds: the values one build works with, and the
// steps that make its todos and awaits.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/Todo.hpp"
#include "parsing/ParsedCapture.hpp"
#include "parsing/ParsedWhen.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::CaptureEngine::detail {

// The values one build works with, fixed once its brain, note id and people
// are known.
struct CaptureFrame {
    const CaptureRequest& request;
    const time::Calendar& calendar;
    const SymmetricKey& dek;
    double now;
    int hour;  // the request's reminder hour or the default
    std::string noteId;
    std::string brainId;
    std::vector<std::string> personIds;  // the people of the thought
};

// What a thought reads as, for its todos.
struct ThoughtReading {
    const ParsedCapture& parsed;
    const std::vector<ParsedCapture>& todoLines;  // the capture's todo lines
    const std::optional<ParsedWhen>& phrase;
    const std::string& bodyText;     // the phrase's remainder, else the parsed text
    std::optional<double> todoDate;  // the phrase's time, else the day marker at the hour
};

struct ThoughtTodos {
    std::optional<Todo> first;
    std::vector<Todo> more;
};

// The todo the thought itself is (if it is one) and the further todos of its
// todo lines, stamped `now`, `now` + 1, `now` + 2 ...
[[nodiscard]] ThoughtTodos thoughtTodos(const CaptureFrame& frame, const ThoughtReading& thought);

// The awaits of the capture's await lines, started. `furtherTodos` counts the
// further todos made before them, for the stamps. People a waiting line names
// are found or made by `people`.
[[nodiscard]] std::vector<Todo> lineAwaits(const CaptureFrame& frame, std::span<const ParsedCapture> lines,
                                           const std::optional<SnapshotSettings>& settings, std::size_t furtherTodos,
                                           PersonMentions::Resolver& people);

// Tracks the titles already made, as a person reading them would: ignoring
// case, and the same however the characters are composed.
class SeenTitles {
public:
    void add(std::string_view title);
    // False when the title is empty or was seen before; it is remembered
    // either way.
    [[nodiscard]] bool takeNew(std::string_view title);

private:
    std::unordered_set<std::string> seen_;
};

}  // namespace vevu::CaptureEngine::detail
