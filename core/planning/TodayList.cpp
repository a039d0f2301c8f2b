#include "planning/TodayList.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "planning/VisibleTodos.hpp"
#include "platform/text/Collation.hpp"

namespace vevu {

namespace {

struct SectionText {
    std::string_view raw;
    std::string_view title;
};

// The rows must stand in the order of the `TodaySection` enumerators, because they are looked up
// by the enumerator's number. Swapping two rows would give both sections the wrong texts.
constexpr std::array<SectionText, 5> kSectionTexts{{{"overdue", "Overdue"},
                                                    {"dueToday", "Due today"},
                                                    {"dated", "Dated today"},
                                                    {"proposed", "Proposed"},
                                                    {"whenever", "Whenever"}}};

// Also the section's rank in `TodaySortKey`, so reordering the enum changes the sort as well as
// the lookup.
std::size_t indexOf(TodaySection section) { return static_cast<std::size_t>(section); }

// Where an item is listed and what its line says; none when it is not.
struct Placement {
    TodaySection section;
    std::string_view detail;
};

// Works out today's day number once for the whole list. It keeps a reference to the calendar,
// which must outlive it. If today or the given time has no day number, both tests answer false.
class Days {
public:
    Days(double now, const time::Calendar& calendar) : calendar_(calendar), today_(calendar.dayNumber(now)) {}

    [[nodiscard]] bool isBeforeToday(double ms) const {
        const std::optional<std::int64_t> day = calendar_.dayNumber(ms);
        return day && today_ && *day < *today_;
    }
    [[nodiscard]] bool isToday(double ms) const {
        const std::optional<std::int64_t> day = calendar_.dayNumber(ms);
        return day && today_ && *day == *today_;
    }

private:
    const time::Calendar& calendar_;
    std::optional<std::int64_t> today_;
};

std::optional<Placement> placement(const Todo& todo, const Days& days) {
    if (todo.status.rawValue() == "proposed") return Placement{TodaySection::proposed, "Suggested"};
    if (!todo.dueAt) return Placement{TodaySection::whenever, "No date yet"};
    if (days.isBeforeToday(*todo.dueAt)) return Placement{TodaySection::overdue, "Due earlier"};
    if (days.isToday(*todo.dueAt)) return Placement{TodaySection::dueToday, "Due today"};
    return std::nullopt;
}

// Section, then dated before undated, earlier dates first, then undated
// titles in the user's language ignoring case; equal keys keep their order.
struct TodaySortKey {
    std::size_t section;
    bool undated;
    double dueAt;
    std::string title;  // a collation key, only for undated items

    bool operator<(const TodaySortKey& other) const {
        if (section != other.section) return section < other.section;
        // Exactly one side is undated here, and this item comes first when it is the dated one.
        if (undated != other.undated) return !undated;
        // Two dated items with the same time count as equal even if their titles differ; the
        // stable sort then leaves them in input order.
        if (!undated) return dueAt < other.dueAt;
        return title < other.title;
    }
};

TodaySortKey sortKey(const TodayItem& item) {
    if (!item.dueAt) {
        return {indexOf(item.section), true, 0, text::collationKey(item.title, text::CollationStrength::secondary)};
    }
    // A time that is not a number would break the order: it sorts last.
    const double due = std::isnan(*item.dueAt) ? std::numeric_limits<double>::infinity() : *item.dueAt;
    return {indexOf(item.section), false, due, {}};
}

std::vector<TodayItem> sorted(std::vector<TodayItem> items) {
    std::vector<TodaySortKey> keys;
    keys.reserve(items.size());
    for (const TodayItem& item : items) keys.push_back(sortKey(item));
    // Indexes are sorted in place of the items, so each key is built once and each item is moved
    // once. `keys[i]` describes `items[i]`, so the items must stay put until the order is final.
    // An order of {2, 0, 1} sends the third item out first.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<TodayItem> out;
    out.reserve(items.size());
    for (const std::size_t i : order) out.push_back(std::move(items[i]));
    return out;
}

}  // namespace

std::string_view rawValue(TodaySection section) noexcept { return kSectionTexts[indexOf(section)].raw; }

std::string_view title(TodaySection section) noexcept { return kSectionTexts[indexOf(section)].title; }

std::optional<TodaySection> todaySectionFromRawValue(std::string_view raw) noexcept {
    for (const TodaySection section : allTodaySections) {
        if (rawValue(section) == raw) return section;
    }
    return std::nullopt;
}

namespace TodayQuery {

std::vector<TodayItem> items(const std::vector<Note>& notes, const std::vector<Todo>& todos, double now,
                             const time::Calendar& calendar) {
    const Days days(now, calendar);
    std::unordered_map<std::string_view, const Note*> noteById;
    for (const Note& note : notes) noteById[note.id] = &note;  // as the visible todos see them: the last wins

    std::vector<TodayItem> items;
    std::unordered_set<std::string> listedNotes;
    for (const Todo& todo : VaultEdits::visibleTodos(todos, notes)) {
        const std::string& status = todo.status.rawValue();
        if (status != "open" && status != "proposed") continue;
        if (todo.noteId) {
            const auto note = noteById.find(*todo.noteId);
            if (note != noteById.end() && note->second->isHabitNote()) continue;
        }
        const std::optional<Placement> place = placement(todo, days);
        if (!place) continue;
        if (todo.noteId) listedNotes.insert(*todo.noteId);
        items.push_back({.id = todo.id,
                         .todoId = todo.id,
                         .noteId = todo.noteId,
                         .title = todo.title,
                         .detail = std::string(place->detail),
                         .section = place->section,
                         .dueAt = todo.dueAt,
                         .status = todo.status});
    }
    for (const Note& note : notes) {
        if (note.archivedAt || note.isHabitNote() || !note.datedAt || !days.isToday(*note.datedAt)) continue;
        if (listedNotes.contains(note.id)) continue;
        items.push_back({.id = "note-" + note.id,
                         .todoId = std::nullopt,
                         .noteId = note.id,
                         .title = note.title,
                         .detail = "About today",
                         .section = TodaySection::dated,
                         .dueAt = note.datedAt,
                         .status = std::nullopt});
    }
    return sorted(std::move(items));
}

std::vector<TodayGroup> grouped(const std::vector<TodayItem>& items) {
    std::vector<TodayGroup> groups;
    // Goes through the items once per section, so the groups come out in display order even if the
    // input is not sorted. Items keep their relative order, sections without items are left out,
    // and an empty list gives no groups.
    for (const TodaySection section : allTodaySections) {
        TodayGroup group{section, {}};
        std::copy_if(items.begin(), items.end(), std::back_inserter(group.items),
                     [&](const TodayItem& item) { return item.section == section; });
        if (!group.items.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace TodayQuery
}  // namespace vevu
