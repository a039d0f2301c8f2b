// The capture composer's words, each kept once: the mode picker's labels,
// and per mode the field's name, the placeholder, the footer's sentence,
// the submit button's titles and help. Key hints use the desktop's own
// shortcut text (Return, Ctrl+Return).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "Vevu/model/state/CaptureMode.hpp"

namespace vevu::composer_texts {

inline constexpr std::array<CaptureMode, 3> allModes{CaptureMode::thought, CaptureMode::todo, CaptureMode::await};

// The mode's raw value ("thought", "todo", "await").
[[nodiscard]] std::string_view rawValue(CaptureMode mode);
// The mode of a raw value; none for anything but the three.
[[nodiscard]] std::optional<CaptureMode> modeOf(std::string_view raw);

[[nodiscard]] std::string_view pickerLabel(CaptureMode mode);
[[nodiscard]] std::string_view fieldLabel(CaptureMode mode);
[[nodiscard]] std::string_view placeholder(CaptureMode mode);
// The footer's sentence; empty for a thought, whose footer holds buttons.
[[nodiscard]] std::string_view footerText(CaptureMode mode);
[[nodiscard]] std::string_view submitTitle(CaptureMode mode, bool busy);
[[nodiscard]] std::string_view submitHelp(CaptureMode mode, bool focusPage);
[[nodiscard]] std::string_view keyHint(bool focusPage);

inline constexpr std::string_view dropPlaceholder = "Drop to attach";
inline constexpr std::string_view returnHint = "Return";
inline constexpr std::string_view ctrlReturnHint = "Ctrl+Return";
inline constexpr std::string_view focusPageHelp = "Ctrl+Return vevus. Return starts a new line.";

inline constexpr std::string_view pickerHelp =
    "Thought vevus it. Todo adds a todo with no thought. Await tracks what you're waiting on. Typing todo: or "
    "await: switches.";
inline constexpr std::string_view pickerAccessibleName = "Make a thought, a todo or an Await";

inline constexpr std::string_view attachHelp = "Attach files (or drop them here)";
inline constexpr std::string_view attachName = "Attach files";
inline constexpr std::string_view recordName = "Record a voice vevu";
inline constexpr std::string_view stopName = "Stop recording";
inline constexpr std::string_view pauseName = "Pause recording";
inline constexpr std::string_view resumeName = "Resume recording";

inline constexpr std::string_view focusTitle = "Focus";
inline constexpr std::string_view focusHelp = "Focus: write on a page that fills the window";
inline constexpr std::string_view exitFocusTitle = "Exit Focus";

}  // namespace vevu::composer_texts
