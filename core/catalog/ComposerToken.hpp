// The mention being typed in a composer: its trigger ("#" tag, "@" person,
// "/" brain), where it starts and ends, and what has been typed after the
// trigger. Positions are UTF-16 code units, as text fields count them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vevu {

enum class ComposerTokenKind { tag, person, brain };

// "#", "@" or "/".
[[nodiscard]] std::string_view rawValue(ComposerTokenKind kind);
// The kind of exactly one of those three one-character texts; nothing for
// any other text.
[[nodiscard]] std::optional<ComposerTokenKind> composerTokenKindFromRawValue(std::string_view raw);

struct ComposerToken {
    ComposerTokenKind kind = ComposerTokenKind::tag;
    std::int64_t start = 0;  // offset of the trigger character
    std::int64_t end = 0;    // offset of the cursor, the end of the token
    std::string query;       // between the trigger and the cursor, trigger excluded

    // All four fields; the query by canonical equivalence.
    friend bool operator==(const ComposerToken& a, const ComposerToken& b);
};

}  // namespace vevu

template <>
struct std::hash<vevu::ComposerTokenKind> {
    [[nodiscard]] std::size_t operator()(vevu::ComposerTokenKind kind) const noexcept {
        return std::hash<std::string_view>{}(vevu::rawValue(kind));
    }
};
