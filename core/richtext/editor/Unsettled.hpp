#pragma once

#include <cstddef>
#include <optional>

#include "richtext/TextRange.hpp"

namespace vevu {

// The part of an editor text that may break the conventions normalize()
// restores: all of it (nothing is known of the text), none of it (the text is
// as normalize() left it), or one stretch outside which everything is as
// normalize() left it. Edits widen the stretch as they go, so the repair pass
// after them need only look at the paragraphs around it.
class Unsettled {
public:
    [[nodiscard]] static Unsettled everything() { return Unsettled(true, std::nullopt); }
    [[nodiscard]] static Unsettled nothing() { return Unsettled(false, std::nullopt); }
    // `stretch`, in positions of the text as it stands, changed since the
    // text was last settled.
    [[nodiscard]] static Unsettled within(TextRange stretch) { return Unsettled(false, stretch); }

    // The characters of `range` were replaced by `insertedLength` others:
    // the stretch follows the shift and takes in the new characters.
    void replaced(TextRange range, std::size_t insertedLength);
    // The attributes of `range` changed; its characters stayed.
    void restyled(TextRange range);

    [[nodiscard]] bool isEverything() const { return everything_; }
    [[nodiscard]] bool isNothing() const { return !everything_ && !stretch_; }
    // The changed stretch; nothing when the whole text or none of it is
    // unsettled.
    [[nodiscard]] const std::optional<TextRange>& stretch() const { return stretch_; }

    friend bool operator==(const Unsettled&, const Unsettled&) = default;

private:
    Unsettled(bool everything, std::optional<TextRange> stretch) : everything_(everything), stretch_(stretch) {}

    void cover(TextRange range);

    bool everything_;
    std::optional<TextRange> stretch_;
};

}  // namespace vevu
