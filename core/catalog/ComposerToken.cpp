/*
 * Maps each token kind to its trigger character and back, and compares tokens. The two mappings
 * must change together, or a kind would not survive the round trip.
 */
#include "catalog/ComposerToken.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

std::string_view rawValue(ComposerTokenKind kind) {
    switch (kind) {
        case ComposerTokenKind::tag: return "#";
        case ComposerTokenKind::person: return "@";
        case ComposerTokenKind::brain: return "/";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "#";
}

std::optional<ComposerTokenKind> composerTokenKindFromRawValue(std::string_view raw) {
    if (raw == "#") return ComposerTokenKind::tag;
    if (raw == "@") return ComposerTokenKind::person;
    if (raw == "/") return ComposerTokenKind::brain;
    return std::nullopt;
}

bool operator==(const ComposerToken& a, const ComposerToken& b) {
    return a.kind == b.kind && a.start == b.start && a.end == b.end && textEqual(a.query, b.query);
}

}  // namespace vevu
