// Where the mention list of a rich-text body goes: next to the caret and
// inside the editor. Below the caret when it fits there, above it when it
// fits only there, below again when it fits neither way; its leading edge
// 10 points left of the caret, pushed left as far as the editor's trailing
// edge asks, never past the leading edge. Its height is the list's own for
// the number of choices (44 without any, else 30 per choice and 12, at most
// 176); its width the editor's, at most 300. Pure; points in the editor's
// coordinates.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstddef>

namespace vevu {

struct MentionPlacement {
    QRectF frame;
    bool below = true;

    friend bool operator==(const MentionPlacement&, const MentionPlacement&) = default;
};

inline constexpr double mentionMenuMaxWidth = 300;
inline constexpr double mentionMenuCaretGap = 4;
inline constexpr double mentionMenuLeadIn = 10;

[[nodiscard]] double mentionMenuHeight(std::size_t choices);

[[nodiscard]] MentionPlacement placeMentionMenu(QSizeF container, QRectF caret, std::size_t choices);

}  // namespace vevu
