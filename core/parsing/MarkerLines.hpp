// Internal to the capture parser: the later lines of a capture that are todo
// or await lines of their own. Their markers count for the capture, but the
// lines themselves leave its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vevu::parsing::detail {

// One flag per line (split at line feeds): true for a line outside fences
// that starts with a todo trigger, or with an await trigger when awaits are
// on and the line may be one (line 0, or any line with `laterAwaits`).
// Line 0 is never flagged: its own trigger is the capture's.
[[nodiscard]] std::vector<bool> findMarkerLines(std::u16string_view text, bool awaits, bool laterAwaits);

// Removes the first todo trigger (else, with awaits on, the first await
// trigger) from each flagged line.
[[nodiscard]] std::u16string stripMarkerTriggers(std::u16string_view text, const std::vector<bool>& markerLines,
                                                 bool awaits);

// Drops the flagged lines, together with the blank lines right after them
// that would otherwise open the text or follow another blank line.
[[nodiscard]] std::u16string dropMarkerLines(std::u16string_view text, const std::vector<bool>& markerLines);

}  // namespace vevu::parsing::detail
