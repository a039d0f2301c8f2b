// The result of one styling pass over the editor text: for each paragraph its
// metrics, the look of its runs and the drawn objects it holds. The mirror
// applies a pass to its document, and compares it with the pass it applied
// before so that only paragraphs whose look changed are written again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/ParagraphMetrics.hpp"
#include "editor/RunLook.hpp"
#include "richtext/TextRange.hpp"

namespace vevu {

// One run with one look. Offsets count UTF-16 units from the paragraph's
// start, so a paragraph keeps comparing equal when text before it changes.
struct StyledRun {
    std::size_t offset = 0;
    std::size_t length = 0;
    RunLook look;
    // The link target, shown as a link; nothing outside links.
    std::optional<std::string> link;

    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

enum class StyledObjectKind : unsigned char { table, rule };

// A character drawn as an object: a table's placeholder or a rule's divider.
struct StyledObject {
    std::size_t offset = 0;  // from the paragraph's start
    StyledObjectKind kind = StyledObjectKind::rule;
    // A table's JSON, the key of its attachment; empty for a rule.
    std::string source;

    friend bool operator==(const StyledObject&, const StyledObject&) = default;
};

struct StyledParagraph {
    // The styled characters: the paragraph and its line end (the last
    // paragraph has none).
    TextRange range;
    ParagraphMetrics metrics;
    // Consecutive, covering `range`, neighbours of different looks or links.
    std::vector<StyledRun> runs;
    std::vector<StyledObject> objects;

    // Same length, metrics, runs and objects, wherever it starts.
    [[nodiscard]] bool sameLook(const StyledParagraph& other) const;
};

// Paragraphs [first, end) of a pass.
struct ChangedParagraphs {
    std::size_t first = 0;
    std::size_t end = 0;

    [[nodiscard]] bool empty() const { return first >= end; }
};

struct StyledText {
    // In text order; an empty last paragraph has none. After a splice, the
    // ranges of the paragraphs behind the spliced ones may not have moved yet:
    // read a paragraph's place with range(), or settle() first.
    std::vector<StyledParagraph> paragraphs;
    // The ranges of the text the pass took a stray attachment key from.
    std::vector<TextRange> strippedAttachments;

    // Every table source the text shows.
    [[nodiscard]] std::vector<std::string> tableSources() const;
    // True when a paragraph of `paragraphs` shows a table.
    [[nodiscard]] bool showsTables(ChangedParagraphs paragraphs) const;
    // The paragraphs that start inside `range`.
    [[nodiscard]] ChangedParagraphs startingIn(TextRange range) const;

    // Where paragraph `index` stands in the text.
    [[nodiscard]] TextRange range(std::size_t index) const;
    // Moves the paragraphs before `end` that a splice left unmoved to their
    // place; costs the paragraphs moved.
    void settleBefore(std::size_t end);
    // Moves every paragraph a splice left unmoved to its place.
    void settle() { settleBefore(paragraphs.size()); }

    // Brings this pass over a text to the pass over its edited form: `part`
    // is the pass over `span` of the edited text, which stands where
    // `replaced` of the text before stood. Both are stretches of whole
    // paragraphs with their line ends, starting at the same place, and the
    // text outside them did not change. The paragraphs after the stretch move
    // with the change in length, but only when read or settled: typing
    // splices where it spliced last, and then costs what the stretch holds,
    // not what follows it. Gives where the part's paragraphs now stand.
    ChangedParagraphs splice(TextRange replaced, TextRange span, StyledText part);

private:
    // The paragraphs from `unmovedFrom_` on start `grown_` units later, or
    // `shrunk_` units earlier, than their ranges say (one of the two is 0).
    std::size_t unmovedFrom_ = 0;
    std::size_t grown_ = 0;
    std::size_t shrunk_ = 0;
    // The paragraphs the last splice put in; only a guess once `paragraphs`
    // is changed from outside.
    ChangedParagraphs lastSpliced_;

    // The first paragraph that starts at or after `position`.
    [[nodiscard]] std::size_t firstFrom(std::size_t position) const;
    [[nodiscard]] bool isFirstFrom(std::size_t index, std::size_t position) const;

    // Adds a change of `added` units in place of `removed` to what the
    // unmoved paragraphs still owe.
    void owe(std::size_t removed, std::size_t added);
    [[nodiscard]] bool owes(std::size_t index) const { return index >= unmovedFrom_ && (grown_ || shrunk_); }
};

// The paragraphs of `next` that must be written again over a document that
// shows `previous`: everything between the longest run of same-looking
// paragraphs at the start and the longest one at the end, plus whatever
// `edited` (a range of the new text whose characters changed) meets.
[[nodiscard]] ChangedParagraphs changedParagraphs(const StyledText& previous, const StyledText& next,
                                                  std::optional<TextRange> edited = std::nullopt);

}  // namespace vevu
