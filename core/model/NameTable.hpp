// The texts an enumeration's cases are written as, read both ways from one
// table:
//
//   constexpr auto kTodoRecurrenceNames = nameTable<TodoRecurrence>({
//       {TodoRecurrence::none, "none"},
//       {TodoRecurrence::daily, "daily"},
//   });
//   kTodoRecurrenceNames.name(TodoRecurrence::daily)  -> "daily"
//   kTodoRecurrenceNames.value("weekly")              -> nullopt
//
// A table that repeats a case or a text does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace vevu {

template <class Enum, std::size_t N>
class NameTable {
public:
    using Entry = std::pair<Enum, std::string_view>;

    constexpr explicit NameTable(const Entry (&entries)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                // Not a constant expression, so a repeated entry fails the
                // build where the table is declared constexpr.
                if (entries[j].first == entries[i].first || entries[j].second == entries[i].second) {
                    throw "a name table repeats a case or a text";
                }
            }
            entries_[i] = entries[i];
        }
    }

    // The case's text; nothing for a value the table does not hold.
    [[nodiscard]] constexpr std::optional<std::string_view> name(Enum value) const noexcept {
        for (const auto& [candidate, text] : entries_) {
            if (candidate == value) return text;
        }
        return std::nullopt;
    }

    // The case written exactly (case-sensitively) as `text`; nothing for any
    // other text.
    [[nodiscard]] constexpr std::optional<Enum> value(std::string_view text) const noexcept {
        for (const auto& [candidate, candidateText] : entries_) {
            if (candidateText == text) return candidate;
        }
        return std::nullopt;
    }

private:
    std::array<Entry, N> entries_{};
};

template <class Enum, std::size_t N>
[[nodiscard]] constexpr NameTable<Enum, N> nameTable(const std::pair<Enum, std::string_view> (&entries)[N]) {
    return NameTable<Enum, N>(entries);
}

}  // namespace vevu
