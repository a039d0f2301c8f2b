#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vevu {

// A block kind the format bar or a keyboard shortcut asks for; applied to the
// selected paragraphs by RichEditor::toggle.
class RichBlockChoice {
public:
    enum class Kind : unsigned char { heading, bulletList, orderedList, quote, codeBlock };

    [[nodiscard]] static RichBlockChoice heading(std::int64_t level) { return RichBlockChoice(Kind::heading, level); }
    [[nodiscard]] static RichBlockChoice bulletList() { return RichBlockChoice(Kind::bulletList); }
    [[nodiscard]] static RichBlockChoice orderedList() { return RichBlockChoice(Kind::orderedList); }
    [[nodiscard]] static RichBlockChoice quote() { return RichBlockChoice(Kind::quote); }
    [[nodiscard]] static RichBlockChoice codeBlock() { return RichBlockChoice(Kind::codeBlock); }

    [[nodiscard]] Kind kind() const { return kind_; }
    // The heading level; 0 for the other kinds.
    [[nodiscard]] std::int64_t level() const { return level_; }

    // Same kind, and for headings the same level.
    friend bool operator==(const RichBlockChoice&, const RichBlockChoice&) = default;

private:
    explicit RichBlockChoice(Kind kind, std::int64_t level = 0) : kind_(kind), level_(level) {}

    Kind kind_;
    std::int64_t level_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::RichBlockChoice> {
    [[nodiscard]] std::size_t operator()(const vevu::RichBlockChoice& choice) const noexcept {
        return std::hash<std::int64_t>{}(choice.level()) * 8 + static_cast<std::size_t>(choice.kind());
    }
};
