// The Today list: a flat list of what asks for attention on the current day
// (open todos overdue, due today or undated, proposed todos, and thoughts
// dated today), and its cut into sections for display.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/TodoStatus.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// In display order.
enum class TodaySection { overdue, dueToday, dated, proposed, whenever };

inline constexpr std::array<TodaySection, 5> allTodaySections{
    TodaySection::overdue, TodaySection::dueToday, TodaySection::dated, TodaySection::proposed, TodaySection::whenever};

// "overdue", "dueToday", "dated", "proposed", "whenever".
[[nodiscard]] std::string_view rawValue(TodaySection section) noexcept;
// Exactly one of the raw values (case-sensitive); none for any other text.
[[nodiscard]] std::optional<TodaySection> todaySectionFromRawValue(std::string_view raw) noexcept;
// "Overdue", "Due today", "Dated today", "Proposed", "Whenever".
[[nodiscard]] std::string_view title(TodaySection section) noexcept;

struct TodayItem {
    std::string id;                     // the todo's id, or "note-" and the dated note's id
    std::optional<std::string> todoId;  // none for a note
    std::optional<std::string> noteId;  // the todo's note, or the dated note
    std::string title;                  // as stored
    std::string detail;                 // the short line under the title
    TodaySection section = TodaySection::whenever;
    std::optional<double> dueAt;       // the todo's due time, or the note's date
    std::optional<TodoStatus> status;  // none for a note

    bool operator==(const TodayItem&) const = default;
};

struct TodayGroup {
    TodaySection section;
    std::vector<TodayItem> items;

    bool operator==(const TodayGroup&) const = default;
};

namespace TodayQuery {

// The open and proposed visible todos overdue, due today or undated (none
// of habit thoughts), then the thoughts dated today that no listed todo
// belongs to; by section, then due time (undated last), then title in the
// user's language ignoring case.
[[nodiscard]] std::vector<TodayItem> items(const std::vector<Note>& notes, const std::vector<Todo>& todos, double now,
                                           const time::Calendar& calendar);

// The sections that hold items, in display order, the items in their order.
[[nodiscard]] std::vector<TodayGroup> grouped(const std::vector<TodayItem>& items);

}  // namespace TodayQuery
}  // namespace vevu
