/*
 * Maps a capture mode, with a busy or focus-page flag where one matters, to the fixed words shown
 * for it. The functions keep no state and return views of string literals, or an empty view, so a
 * result stays valid for the whole run. Each switch lets thought break out to the return after it,
 * which therefore also serves a value outside the enum.
 */
#include "Vevu/composer/ComposerTexts.hpp"

#include <optional>

namespace vevu::composer_texts {

std::string_view rawValue(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "todo";
        case CaptureMode::await: return "await";
        case CaptureMode::thought: break;
    }
    return "thought";
}

std::optional<CaptureMode> modeOf(std::string_view raw) {
    for (const CaptureMode mode : allModes) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

std::string_view pickerLabel(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "Todo";
        case CaptureMode::await: return "Await";
        case CaptureMode::thought: break;
    }
    return "Thought";
}

std::string_view fieldLabel(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "Write a todo";
        case CaptureMode::await: return "Write what you're waiting on";
        case CaptureMode::thought: break;
    }
    return "Write a thought";
}

std::string_view placeholder(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "Something to do\u2026";
        case CaptureMode::await: return "What are you waiting on?";
        case CaptureMode::thought: break;
    }
    return "What\u2019s in your head?";
}

std::string_view footerText(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "Adds a todo. No thought is made.";
        case CaptureMode::await:
            return "@mention who you're waiting on and name a day to check. With no one, it's parked.";
        case CaptureMode::thought: break;
    }
    return {};
}

std::string_view submitTitle(CaptureMode mode, bool busy) {
    switch (mode) {
        case CaptureMode::todo: return busy ? "Adding\u2026" : "Add todo";
        case CaptureMode::await: return busy ? "Adding\u2026" : "Add Await";
        case CaptureMode::thought: break;
    }
    return busy ? "Vevuing\u2026" : "Vevu it";
}

// The focus page is checked before the mode, because Return starts a new line there whatever the
// mode. keyHint turns on the same flag, so the two have to change together.
std::string_view submitHelp(CaptureMode mode, bool focusPage) {
    if (focusPage) return focusPageHelp;
    switch (mode) {
        case CaptureMode::todo: return "Return adds the todo.";
        case CaptureMode::await: return "Return adds the Await.";
        case CaptureMode::thought: break;
    }
    return "Return vevus. Shift+Return starts a new line.";
}

std::string_view keyHint(bool focusPage) { return focusPage ? ctrlReturnHint : returnHint; }

}  // namespace vevu::composer_texts
