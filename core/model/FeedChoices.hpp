// The two choices of how the feed is shown: its layout (`FeedView`) and its
// order (`FeedSort`, with the label and symbol of each choice for the sort
// menu). Both are synchronised settings that other clients read and write.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"
#include "model/PreservedChoice.hpp"

namespace vevu {

enum class FeedView { columns, stream, calendar, kanban };

enum class FeedSort { newest, oldest, edited, title, largest };

// Raw values are the case names. Lookups are exact and case-sensitive;
// nullopt for any other text.
[[nodiscard]] std::string_view rawValue(FeedView view) noexcept;
[[nodiscard]] std::optional<FeedView> feedViewFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::string_view rawValue(FeedSort sort) noexcept;
[[nodiscard]] std::optional<FeedSort> feedSortFromRawValue(std::string_view raw) noexcept;

// Every sort, in the order of the sort menu.
inline constexpr std::array<FeedSort, 5> kAllFeedSorts = {FeedSort::newest, FeedSort::oldest, FeedSort::edited,
                                                          FeedSort::title, FeedSort::largest};
// The menu text: "Newest first", "Oldest first", "Recently edited",
// "Title A-Z" (a plain hyphen), "Largest".
[[nodiscard]] std::string_view label(FeedSort sort) noexcept;
// The name of the menu symbol image ("arrow.down", "arrow.up", "pencil",
// "textformat", "externaldrive").
[[nodiscard]] std::string_view symbol(FeedSort sort) noexcept;

// Reading never fails: anything that is not a known raw value (another text,
// a number, null) reads as the default layout `stream` / order `newest`.
// Both are written as their raw values.
template <>
struct JSONCoding<FeedView> {
    [[nodiscard]] static FeedView decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(FeedView view) { return JSONValue(rawValue(view)); }
};

template <>
struct JSONCoding<FeedSort> {
    [[nodiscard]] static FeedSort decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(FeedSort sort) { return JSONValue(rawValue(sort)); }
};

template <>
struct ChoiceTraits<FeedView> {
    [[nodiscard]] static std::optional<FeedView> fromRawValue(std::string_view raw) noexcept {
        return feedViewFromRawValue(raw);
    }
    static constexpr FeedView fallback = FeedView::stream;
};

template <>
struct ChoiceTraits<FeedSort> {
    [[nodiscard]] static std::optional<FeedSort> fromRawValue(std::string_view raw) noexcept {
        return feedSortFromRawValue(raw);
    }
    static constexpr FeedSort fallback = FeedSort::newest;
};

}  // namespace vevu
