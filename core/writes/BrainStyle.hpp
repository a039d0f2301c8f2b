// The looks a brain can be given in the brain editor: the offered colours,
// the colour a new brain starts with, and the marks shown beside its name,
// plus the change the editor hands to the brain writes.
//
// These are offers, not rules on stored data: a brain keeps whatever colour
// and mark it was given, also one that is in none of these lists.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vevu {

namespace BrainStyle {

// "#" and six upper-case hexadecimal digits, in the order offered.
inline constexpr std::array<std::string_view, 24> colors = {
    "#173E32", "#2A9D8F", "#118AB2", "#3D5A80", "#073B4C", "#6A4C93", "#7B68A6", "#C45C7A",
    "#EF476F", "#E66B43", "#F4A261", "#E9C46A", "#D4A017", "#4A7C59", "#06D6A0", "#5B7C6A",
    "#6B756E", "#C17A4A", "#8A5A44", "#B5651D", "#18231E", "#8E9AAF", "#4C6E91", "#D1495B"};

// A new brain's colour in the editor (the second offered, not the first).
inline constexpr std::string_view defaultColor = "#2A9D8F";

// Marks that are no emoji: the UI kit draws each as a shape of its own.
inline constexpr std::array<std::string_view, 2> customMarks = {"triforce", "code"};

// The emoji offered, each one exact sequence of code points (variation
// selectors and joiners included): compared and stored as these strings.
// clang-format off
inline constexpr std::array<std::string_view, 48> emojis = {
    "\U0001F4E5", "\U0001F4BC", "\U0001F3E1", "\U0001F52C",
    "\U0001F4A1", "\u26A1", "\U0001F3AF", "\U0001F4DD",
    "\U0001F331", "\U0001F525", "\U0001F9E0", "\U0001F4CC",
    "\U0001F4AC", "\U0001F4DA", "\U0001F6E0\uFE0F", "\u2728",
    "\U0001F3AE", "\U0001F579\uFE0F", "\U0001F47E", "\U0001F4BB",
    "\u2328\uFE0F", "\U0001F5A5\uFE0F", "\U0001F469\u200D\U0001F4BB", "\U0001F41B",
    "\U0001F9E9", "\u2699\uFE0F", "\U0001F9EA", "\U0001F680",
    "\U0001F3A8", "\U0001F3B5", "\U0001F3AC", "\U0001F4F1",
    "\U0001F510", "\U0001F4CA", "\U0001F5D3\uFE0F", "\u2615",
    "\U0001F340", "\U0001F319", "\u2600\uFE0F", "\u2B50",
    "\u2764\uFE0F", "\U0001F3C6", "\U0001F4CE", "\U0001F6D2",
    "\u2708\uFE0F", "\U0001F3C3", "\U0001F436", "\U0001F431",
};
// clang-format on

}  // namespace BrainStyle

// What the brain editor hands over when a brain is made or changed.
struct BrainChange {
    std::string name;                     // as typed; the writes trim it
    std::string color;                    // stored as given
    std::optional<std::string> emoji;     // absent or empty: no mark
    std::optional<std::string> parentId;  // absent: a top-level brain

    friend bool operator==(const BrainChange&, const BrainChange&) = default;
};

}  // namespace vevu
