// The text of a speech transcription that arrives piece by piece: what the
// recogniser has settled and the latest partial text that may still change,
// joined with a space only where the script wants one.
#pragma once

#include <string>
#include <string_view>

namespace vevu {

struct LiveTranscript {
    std::string settled;
    // The latest partial result; "volatile" to the recogniser, a keyword here.
    std::string volatileText;

    [[nodiscard]] bool isEmpty() const noexcept { return settled.empty() && volatileText.empty(); }

    // A final result joins `settled` and clears the partial text; a partial
    // one replaces the partial text. Both are trimmed first.
    void apply(std::string_view recognised, bool isFinal);
    void reset();

    // What goes between `settled` and `volatileText` when shown together.
    [[nodiscard]] std::string separator() const;

    // Nothing when either side is empty, before closing punctuation, or next
    // to Thai, CJK or full-width text; one space otherwise.
    [[nodiscard]] static std::string separator(std::string_view left, std::string_view right);
    // left, separator, right; either side alone when the other is empty.
    [[nodiscard]] static std::string join(std::string_view left, std::string_view right);

    bool operator==(const LiveTranscript&) const = default;
};

}  // namespace vevu
