// The state of a todo. An open set: a status this build does not know is
// kept as the text it was read as and written back unchanged, so a newer
// writer's states survive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class TodoStatus {
public:
    enum class Case : std::uint8_t { other, proposed, open, waiting, done, dismissed };

    // `open`, the state of a new todo.
    TodoStatus() : TodoStatus(Case::open) {}

    [[nodiscard]] static TodoStatus proposed() { return TodoStatus(Case::proposed); }
    [[nodiscard]] static TodoStatus open() { return TodoStatus(Case::open); }
    [[nodiscard]] static TodoStatus waiting() { return TodoStatus(Case::waiting); }
    [[nodiscard]] static TodoStatus done() { return TodoStatus(Case::done); }
    [[nodiscard]] static TodoStatus dismissed() { return TodoStatus(Case::dismissed); }
    // The `other` case carrying exactly this text, even when the text is one
    // of the known raw values (`other("open")` still equals `open()`).
    [[nodiscard]] static TodoStatus other(std::string raw);

    // The known case for "proposed", "open", "waiting", "done", "dismissed"
    // (exact, case-sensitive); `other` carrying the text for anything else,
    // the empty text and "Open" included. Never fails.
    [[nodiscard]] static TodoStatus fromRawValue(std::string raw);

    [[nodiscard]] Case kind() const noexcept { return case_; }
    // The case's raw value, or the carried text of `other`.
    [[nodiscard]] const std::string& rawValue() const noexcept { return raw_; }

    // Equal exactly when the raw values are equal (canonical equivalence).
    friend bool operator==(const TodoStatus& a, const TodoStatus& b);

private:
    explicit TodoStatus(Case known);
    TodoStatus(Case kind, std::string raw) : case_(kind), raw_(std::move(raw)) {}

    Case case_;
    std::string raw_;
};

// A string reads through fromRawValue; anything else (a number, a bool,
// null, an object) reads as `open`. Never fails. Written as its raw value.
template <>
struct JSONCoding<TodoStatus> {
    [[nodiscard]] static TodoStatus decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(const TodoStatus& status);
};

}  // namespace vevu

// Hashes the raw value, consistent with ==.
template <>
struct std::hash<vevu::TodoStatus> {
    [[nodiscard]] std::size_t operator()(const vevu::TodoStatus& status) const;
};
