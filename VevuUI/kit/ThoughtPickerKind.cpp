/*
 * Converts picker kinds to their raw texts and back; text that matches neither gives none, and a
 * value outside the enum reads as "person".
 */
#include "kit/ThoughtPickerKind.hpp"

namespace vevu {

std::string_view rawValue(ThoughtPickerKind kind) {
    switch (kind) {
        case ThoughtPickerKind::person: return "person";
        case ThoughtPickerKind::tag: return "tag";
    }
    return "person";
}

std::optional<ThoughtPickerKind> thoughtPickerKind(std::string_view raw) {
    if (raw == "person") return ThoughtPickerKind::person;
    if (raw == "tag") return ThoughtPickerKind::tag;
    return std::nullopt;
}

}  // namespace vevu
