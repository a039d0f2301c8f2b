// The composer's one way of setting the draft and its cursor. A one-line
// thought that starts with a todo or await marker becomes a todo or an
// await, the marker taken out of the text; the mode never switches back
// here, so in todo or await mode a typed marker stays text. Positions are
// UTF-16 code units, as the composer counts them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Regex.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace draft_insertion {

// Leading white space, "todo:" or an empty check box (after a "-", "*" or
// "+" bullet or not), then exactly one white space character.
const text::StaticRegex todoMarker(R"(^\s*(?:todo:|(?:[-*+]\s+)?\[ \])\s)", text::RegexOption::caseInsensitive);
// Leading white space, "await:" or "waiting:", one white space character.
const text::StaticRegex awaitMarker(R"(^\s*(?:await|waiting):\s)", text::RegexOption::caseInsensitive);

// Any line break: a one-line draft is what the markers apply to.
bool hasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\n\v\f\r\u0085\u2028\u2029") != std::u16string_view::npos;
}

// The position held within 0...length.
std::int64_t clampedCursor(std::int64_t cursor, std::size_t length) {
    if (cursor <= 0) return 0;
    const auto within = static_cast<std::uint64_t>(cursor);
    return within >= length ? static_cast<std::int64_t>(length) : cursor;
}

struct MarkerSwitch {
    CaptureMode mode;
    std::size_t markerLength;  // UTF-16 units up to the match's end
};

std::optional<MarkerSwitch> markerSwitch(std::u16string_view text, CaptureMode mode, bool filesPending) {
    if (mode != CaptureMode::thought || hasLineBreak(text)) return std::nullopt;
    if (!filesPending) {
        if (const std::optional<text::RegexMatch> todo = todoMarker.firstMatch(text)) {
            return MarkerSwitch{CaptureMode::todo, todo->range().end()};
        }
    }
    // Pending files rule out a todo only: an await files them with it.
    if (const std::optional<text::RegexMatch> awaiting = awaitMarker.firstMatch(text)) {
        return MarkerSwitch{CaptureMode::await, awaiting->range().end()};
    }
    return std::nullopt;
}

}  // namespace draft_insertion

void AppModel::updateCaptureDraft(std::string text, std::int64_t cursor) {
    using namespace draft_insertion;
    const std::u16string units = text::toUtf16(text);
    if (const std::optional<MarkerSwitch> marker = markerSwitch(units, captureMode.get(), !pendingFiles->empty())) {
        const std::u16string_view rest = std::u16string_view(units).substr(marker->markerLength);
        // A cursor inside the marker lands at the start of what is left.
        const auto markerLength = static_cast<std::int64_t>(marker->markerLength);
        const std::int64_t moved = cursor > markerLength ? cursor - markerLength : 0;
        captureMode.set(marker->mode);
        captureDraft.set(text::toUtf8(rest));
        captureCursor.set(clampedCursor(moved, rest.size()));
        composerMenuDismissed.set(std::nullopt);
        mentionSelection.set(0);
        return;
    }
    // A cursor move hands the same text again: the mention menu's state
    // stays then.
    const bool changed = text != captureDraft.get() && !text::canonicallyEqual(text, captureDraft.get());
    captureDraft.set(std::move(text));
    captureCursor.set(clampedCursor(cursor, units.size()));
    if (changed) {
        composerMenuDismissed.set(std::nullopt);
        mentionSelection.set(0);
    }
}

}  // namespace vevu
