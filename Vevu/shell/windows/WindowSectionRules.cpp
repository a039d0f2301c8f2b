/*
 * Derives the prompt and menu choices from the section's kind, plus the search state for sorting,
 * without touching the model; only the new-capture steps write to it.
 */
#include "Vevu/shell/windows/WindowSectionRules.hpp"

#include <optional>

#include "Vevu/model/AppModel.hpp"

namespace vevu::window_rules {

using Kind = WindowSection::Kind;

QString searchPrompt(const WindowSection& section) {
    return section.kind == Kind::todos ? QStringLiteral("Search todos") : QStringLiteral("Search");
}

bool showsTemplatesMenu(const WindowSection& section) { return section.kind == Kind::todos; }

bool showsSortMenu(const WindowSection& section, bool searching) {
    if (searching) return false;
    // With no default case, the compiler can warn when a new kind is left out.
    switch (section.kind) {
        case Kind::brain:
        case Kind::tag:
        case Kind::person:
        case Kind::stream: return true;
        case Kind::shared:
        case Kind::today:
        case Kind::todos:
        case Kind::awaits:
        case Kind::archived:
        case Kind::people: return false;
    }
    return false;
}

void startNewCapture(AppModel& model) {
    model.setSearchQuery("");
    model.setWindowNoteId(std::nullopt);
    // Stored even when already empty: the field's own rule runs each time.
    model.setWindowTodoId(std::nullopt);
    const Kind shown = model.windowSection->kind;
    if (shown == Kind::archived || shown == Kind::today || shown == Kind::awaits) {
        model.setWindowSection(WindowSection::of(Kind::stream));
    }
    // A counter, so a repeated request is still a new value, say 4 then 5.
    model.captureFocusRequest.set(model.captureFocusRequest.get() + 1);
}

}  // namespace vevu::window_rules
