/*
 * Builds the starting list through one local helper, which fixes what the brains share and leaves
 * the id, name, colour, emoji and age to each entry.
 */
#include "model/StarterBrains.hpp"

#include <string>

#include "model/VevuIds.hpp"

namespace vevu::StarterBrains {

std::vector<Brain> defaults(double now) {
    const auto brain = [now](std::string_view id, const char* name, const char* color, const char* emoji,
                             double before) {
        // With now = 1000 the times run 996, 997, 998, 999 down the list.
        return Brain::personal(std::string(id), name, color, std::string(emoji), std::nullopt, now - before);
    };
    return {
        brain(VevuIds::inboxBrain, "Inbox", "#6B756E", "\U0001F4E5", 4),
        brain(VevuIds::workBrain, "Work", "#C17A4A", "\U0001F4BC", 3),
        brain(VevuIds::personalBrain, "Personal", "#173E32", "\U0001F3E1", 2),
        brain(VevuIds::researchBrain, "Research", "#3F5E54", "\U0001F52C", 1),
    };
}

}  // namespace vevu::StarterBrains
