#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/AttributeKey.hpp"
#include "richtext/Attributes.hpp"
#include "richtext/GapBuffer.hpp"
#include "richtext/RunList.hpp"
#include "richtext/TextRange.hpp"

namespace vevu {

// One stretch of text whose characters all carry the same attribute set.
struct AttributeRun {
    TextRange range;
    SharedAttributes attributes;
};

// One stretch of text over which one attribute has the same value (or is
// absent throughout).
struct AttributeValueRun {
    TextRange range;
    std::optional<AttributeValue> value;
};

// The editor's text: UTF-16 characters with attribute runs over them.
//
// Positions and ranges count UTF-16 code units, like every cursor and
// selection of the editor view. A range that reaches past the end is cut at
// the end and a position past the end reads as the end: editing code never
// has to check first and never sees an error.
//
// Runs are kept coalesced (no two neighbours carry equal attributes) and
// share their attribute sets. Characters and runs are both kept open where
// the last edit was (a GapBuffer and a RunList), so an edit next to the one
// before it costs what it touches, not the length of the text. The
// character questions of the editing engine (unit, copyCharacters,
// hasCharacters) leave the characters where they are; a view (string,
// characters) may first close the gap, which costs the characters after
// the last edit once per edit.
class AttributedText {
public:
    AttributedText() = default;
    // `text` with one set of attributes on all of it.
    explicit AttributedText(std::u16string text, const Attributes& attributes = {});

    [[nodiscard]] std::size_t length() const { return text_.size(); }
    [[nodiscard]] bool empty() const { return text_.empty(); }
    // All characters; valid until the text next changes.
    [[nodiscard]] const std::u16string& string() const { return text_.whole(); }
    // The characters of `range` (clamped); valid until the text next changes.
    [[nodiscard]] std::u16string_view characters(TextRange range) const;
    // The unit at `index`, which lies before the end.
    [[nodiscard]] char16_t unit(std::size_t index) const { return text_[index]; }
    // A copy of the characters of `range` (clamped).
    [[nodiscard]] std::u16string copyCharacters(TextRange range) const;
    // True when the characters of `range` (clamped) are `characters`.
    [[nodiscard]] bool hasCharacters(TextRange range, std::u16string_view characters) const;

    // ---- Reading attributes ------------------------------------------------
    // An index at or past the end has no attributes; its range is the empty
    // range at the end of the text.

    // The attributes of the character at `index`. The reference stays valid
    // until the text next changes.
    [[nodiscard]] const Attributes& attributes(std::size_t index) const;
    // The attributes at `index` with the longest range around it that carries
    // exactly the same attributes (runs are coalesced, so that is the run).
    [[nodiscard]] AttributeRun attributesAt(std::size_t index) const;
    // The same, with the range cut to `limit`.
    [[nodiscard]] AttributeRun attributesAt(std::size_t index, TextRange limit) const;

    // The value of one attribute at `index`, or nothing.
    [[nodiscard]] const std::optional<AttributeValue>& attribute(AttributeKey key, std::size_t index) const;
    // Its value when that is a text; nullptr otherwise.
    [[nodiscard]] const std::string* stringAttribute(AttributeKey key, std::size_t index) const;
    // The value at `index` with the longest range around it over which the
    // attribute has that same value (or is absent throughout), searched
    // within `limit` (the whole text when not given). When `index` lies
    // outside `limit` the range is empty at `index`.
    [[nodiscard]] AttributeValueRun attributeAt(AttributeKey key, std::size_t index,
                                                std::optional<TextRange> limit = std::nullopt) const;

    // The runs that meet `range`, cut to it, in text order. An empty range
    // gives none.
    [[nodiscard]] std::vector<AttributeRun> runs(TextRange range) const;
    [[nodiscard]] std::vector<AttributeRun> runs() const { return runs(TextRange{0, length()}); }
    // The stretches of `range` over which `key` keeps one value, each as
    // long as possible.
    [[nodiscard]] std::vector<AttributeValueRun> runs(AttributeKey key, TextRange range) const;

    [[nodiscard]] AttributedText substring(TextRange range) const;

    // ---- Changing attributes (the characters stay) ------------------------
    // Replaces every attribute over `range` by `attributes`.
    void setAttributes(const Attributes& attributes, TextRange range);
    // Adds the keys `attributes` holds, replacing their earlier values.
    void addAttributes(const Attributes& attributes, TextRange range);
    void addAttribute(AttributeKey key, AttributeValue value, TextRange range);
    void removeAttribute(AttributeKey key, TextRange range);

    // ---- Changing characters ----------------------------------------------
    // Replaces `range` by `text`, which takes the attributes of the first
    // replaced character; when nothing is replaced, those of the character
    // before the range, else of the one after it (a plain insertion at the
    // start of a line continues that line's attributes).
    void replace(TextRange range, std::u16string_view text);
    // Replaces `range` by `text` carrying exactly `attributes`.
    void replace(TextRange range, std::u16string_view text, const Attributes& attributes);
    // Replaces `range` by `text` with its own runs.
    void replace(TextRange range, const AttributedText& text);

    void insert(std::size_t position, const AttributedText& text);
    void insert(std::size_t position, std::u16string_view text, const Attributes& attributes);
    void append(const AttributedText& text);
    void append(std::u16string_view text, const Attributes& attributes);
    void erase(TextRange range);

    // The same characters with the same attributes on each of them.
    friend bool operator==(const AttributedText& a, const AttributedText& b);

private:
    void replaceClamped(TextRange range, std::u16string_view text, const std::vector<RunList::Piece>& pieces);
    [[nodiscard]] bool replaceWithinRun(TextRange range, std::u16string_view text,
                                        const std::vector<RunList::Piece>& pieces);
    template <typename Change>
    void changeAttributes(TextRange range, Change change);
    // The runs of `range` (clamped) as pieces of a replacement.
    [[nodiscard]] std::vector<RunList::Piece> pieces(TextRange range) const;

    GapBuffer text_;
    RunList runs_;
};

}  // namespace vevu
