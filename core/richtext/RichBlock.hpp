#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/RichListKind.hpp"

namespace vevu {

// What one paragraph of the editor text is. Stored on the paragraph's
// characters in its encoded form ("p", "h2", "q", "c", "r", "i:b.o3",
// "m:b.o3").
class RichBlock {
public:
    enum class Kind : unsigned char { paragraph, heading, quote, code, rule, item, more };

    RichBlock() = default;  // a plain paragraph

    [[nodiscard]] static RichBlock paragraph() { return RichBlock(); }
    // The level is not range-checked here.
    [[nodiscard]] static RichBlock heading(std::int64_t level);
    [[nodiscard]] static RichBlock quote() { return RichBlock(Kind::quote); }
    [[nodiscard]] static RichBlock code() { return RichBlock(Kind::code); }
    [[nodiscard]] static RichBlock rule() { return RichBlock(Kind::rule); }
    // The first paragraph of a list item; `lists` is the path of lists that
    // holds it, outermost first.
    [[nodiscard]] static RichBlock item(std::vector<RichListKind> lists);
    // A further paragraph of the same list item.
    [[nodiscard]] static RichBlock more(std::vector<RichListKind> lists);

    [[nodiscard]] Kind kind() const { return kind_; }
    // The heading level; 0 for the other kinds.
    [[nodiscard]] std::int64_t level() const { return level_; }
    // The list path of an item or continuation; nullptr for the other kinds.
    [[nodiscard]] const std::vector<RichListKind>* lists() const { return isList() ? &lists_ : nullptr; }
    [[nodiscard]] bool isList() const { return kind_ == Kind::item || kind_ == Kind::more; }

    [[nodiscard]] std::string encoded() const;
    // Never fails: anything unreadable, and no text at all, is a paragraph.
    [[nodiscard]] static RichBlock fromEncoded(std::optional<std::string_view> encoded);
    [[nodiscard]] static RichBlock fromEncoded(const std::string* encoded);

    // Same kind and payload (levels, paths element by element).
    friend bool operator==(const RichBlock&, const RichBlock&) = default;

private:
    explicit RichBlock(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::paragraph;
    std::int64_t level_ = 0;
    std::vector<RichListKind> lists_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::RichBlock> {
    [[nodiscard]] std::size_t operator()(const vevu::RichBlock& block) const noexcept;
};
