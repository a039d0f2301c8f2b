// The commands of the format bar, the Format menu and the editor's
// shortcuts.
#pragma once

#include <optional>

#include "richtext/RichMark.hpp"
#include "richtext/editor/RichBlockChoice.hpp"

namespace vevu {

class RichAction {
public:
    enum class Kind : unsigned char { mark, block, rule, link, indent, outdent };

    [[nodiscard]] static RichAction markAction(RichMark mark) { return RichAction(Kind::mark, mark); }
    [[nodiscard]] static RichAction blockAction(RichBlockChoice choice) { return RichAction(choice); }
    [[nodiscard]] static RichAction rule() { return RichAction(Kind::rule); }
    [[nodiscard]] static RichAction link() { return RichAction(Kind::link); }
    [[nodiscard]] static RichAction indent() { return RichAction(Kind::indent); }
    [[nodiscard]] static RichAction outdent() { return RichAction(Kind::outdent); }

    [[nodiscard]] Kind kind() const { return kind_; }
    // The mark of a mark action; bold for the others.
    [[nodiscard]] RichMark mark() const { return mark_; }
    // The block choice of a block action; nothing for the others.
    [[nodiscard]] const std::optional<RichBlockChoice>& block() const { return block_; }

    friend bool operator==(const RichAction&, const RichAction&) = default;

private:
    explicit RichAction(Kind kind, RichMark mark = RichMark::bold) : kind_(kind), mark_(mark) {}
    explicit RichAction(RichBlockChoice choice) : kind_(Kind::block), mark_(RichMark::bold), block_(choice) {}

    Kind kind_;
    RichMark mark_;
    std::optional<RichBlockChoice> block_;
};

}  // namespace vevu
