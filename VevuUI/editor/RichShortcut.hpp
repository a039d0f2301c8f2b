// The editor's keyboard shortcuts: the entries of the Format menu, each a
// command with its key. The title also identifies the shortcut when a menu
// item hands it to the focused editor.
#pragma once

#include <QKeySequence>

#include <string>
#include <string_view>
#include <vector>

#include "editor/RichAction.hpp"

class QKeyEvent;

namespace vevu {

struct RichShortcut {
    std::string title;
    RichAction action;
    // The key with Ctrl, lower case; empty for an entry without a key.
    std::string key;
    bool shift = false;
    bool option = false;  // Alt

    // Ctrl, Shift and Alt as the fields say with the key; empty without one.
    [[nodiscard]] QKeySequence keySequence() const;

    // The thirteen entries in menu order.
    [[nodiscard]] static const std::vector<RichShortcut>& all();
    // The first entry with this title.
    [[nodiscard]] static const RichShortcut* withTitle(std::string_view title);
    // The entry whose key and modifiers the event carries; a digit held
    // with Shift matches whatever symbol the layout types with it.
    [[nodiscard]] static const RichShortcut* matching(const QKeyEvent& event);
};

}  // namespace vevu
