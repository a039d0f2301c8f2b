#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/AttributedText.hpp"
#include "richtext/Attributes.hpp"
#include "richtext/RichBlock.hpp"
#include "richtext/RichListKind.hpp"
#include "richtext/RichMark.hpp"
#include "richtext/TextRange.hpp"
#include "richtext/editor/ListNumbering.hpp"
#include "richtext/editor/ParagraphSurvey.hpp"
#include "richtext/editor/RichBlockChoice.hpp"
#include "richtext/editor/RichFormatState.hpp"
#include "richtext/editor/Unsettled.hpp"

namespace vevu {

// How a re-blocking command turns a paragraph's block into its new block.
using BlockTransform = std::function<RichBlock(const RichBlock&)>;

// The editing engine of every rich-text editor: one short-lived value per
// keystroke or command, working in place on the view's text.
//
// The view builds one over its text, selection and typing attributes, runs
// one operation, and writes `selection` and `typing` back; when
// `changedCharacters` is set it registers an undoable text change. A view
// that also keeps `unsettled` from one operation to the next (adding the
// splices it makes itself) has every repair pass look only at the paragraphs
// around what changed, so a keystroke costs the same in a long note as in a
// short one.
//
// Text conventions the operations keep (restored by normalize()):
//  - paragraphs end at "\n", "\r" ("\r\n" is one terminator) or U+2029, and
//    every character of a paragraph, its terminator included, carries
//    vevuBlock with the paragraph's encoded block;
//  - an `item` paragraph starts with a marker run (vevuMarker) reading
//    marker(levels, number); no other character carries vevuMarker;
//  - a rule paragraph is exactly one U+FFFC; any other U+FFFC is an
//    attachment; a table character stands alone in its paragraph;
//  - code paragraphs carry none of the five mark keys.
//
// Positions are UTF-16 units, like Qt's. Nothing here reports an error:
// positions past the end are clamped, missing attributes read as defaults,
// and a false result from a key or rule operation means "not handled, do the
// default".
class RichEditor {
public:
    RichEditor(AttributedText& text, TextRange selection, Attributes typing);

    // The text every operation changes in place (the view's own storage).
    AttributedText& text() const { return *text_; }

    // The selection; length 0 is a caret.
    TextRange selection;
    // What newly typed text receives.
    Attributes typing;
    // Set by every operation that replaces characters (attribute-only changes
    // leave it alone).
    bool changedCharacters = false;
    // What normalize() must look at, widened by every change the operations
    // make and emptied by normalize(). A new editor knows nothing of its text,
    // so its first repair pass walks all of it.
    Unsettled unsettled = Unsettled::everything();
    // Every stretch the operations changed, characters or attributes, the
    // repairs of normalize() included; unlike `unsettled` it is never emptied.
    // A view showing the text need only bring this stretch up to date.
    Unsettled edited = Unsettled::nothing();

    // ---- Paragraph geometry ----------------------------------------------

    // Every paragraph of `text`, terminators excluded; a text ending in a
    // terminator ends with an empty paragraph, and "" has one empty paragraph.
    [[nodiscard]] static std::vector<TextRange> paragraphRanges(std::u16string_view text);
    // The paragraph that holds `position` (clamped), terminator excluded.
    [[nodiscard]] TextRange paragraph(std::size_t position) const;
    // The paragraphs `range` touches; a range that ends exactly at a
    // paragraph's start does not touch that paragraph.
    [[nodiscard]] std::vector<TextRange> paragraphs(TextRange range) const;
    // The first position of `range` that is no marker character; the range's
    // end when every one is.
    [[nodiscard]] std::size_t contentStart(TextRange range) const;
    // The block of a paragraph. The empty paragraph at the end of the text has
    // no characters, so its block is the one in `typing`.
    [[nodiscard]] RichBlock block(TextRange paragraph) const;
    // The positions of `range` that hold document text: no terminators, no
    // marker characters, no rule characters.
    [[nodiscard]] std::vector<std::size_t> contentPositions(TextRange range) const;
    // The link run at `position`, else the one just before it.
    [[nodiscard]] std::optional<TextRange> linkRange(std::size_t position) const;

    // Replaces characters, sets changedCharacters and remaps the selection.
    void replace(TextRange range, const AttributedText& replacement);
    void replace(TextRange range, std::u16string_view characters, const Attributes& attributes);
    // Where `position` ends up when `replaced` is replaced by `insertedLength`
    // units; a position at a plain insertion point moves after the insertion.
    [[nodiscard]] static std::size_t remappedPosition(std::size_t position, TextRange replaced,
                                                      std::size_t insertedLength);
    // `range` with both ends moved out of marker runs.
    [[nodiscard]] TextRange snapped(TextRange range) const;

    // The marker text of a list paragraph: a bullet glyph by depth ("•", "◦",
    // "▪", repeating) or the running number, then "." for numbers, then a tab.
    [[nodiscard]] static std::u16string marker(const std::vector<RichListKind>& levels, std::int64_t number);

    // The repair pass run after every change: table isolation, list markers
    // and numbering, stray U+FFFC, one block per paragraph; the selection ends
    // snapped out of markers. Only the paragraphs `unsettled` meets are
    // repaired, with those after them whose list numbers follow from them.
    void normalize();

    // ---- Format state ------------------------------------------------------

    // The formatting active at the selection; changes nothing.
    [[nodiscard]] RichFormatState state() const;
    // Rebuilds `typing` from the text around the caret. keepBlock keeps a block
    // chosen for the empty last line (commands pass true, the view passes
    // false after a selection change).
    void refreshTyping(bool keepBlock);

    // ---- Commands ------------------------------------------------------------

    // Marks or unmarks the selected content, or switches the mark in `typing`
    // for a caret.
    void toggle(RichMark mark);
    // Links the selection, re-points the link at the caret, inserts the typed
    // link as linked text, or (for nothing or a blank text) removes the link.
    void setLink(const std::optional<std::string>& link);
    // The typed link as an address: unchanged when it starts with a scheme
    // (which "localhost:8080" looks like), otherwise behind "https://".
    [[nodiscard]] static std::string normalizedLink(std::string_view link);
    // Sets a block kind on the selected paragraphs, or clears it when all of
    // them have it already.
    void toggle(RichBlockChoice choice);
    // Adds a list level to the selected list paragraphs; false (and no change)
    // unless the first is a list paragraph under one at least as deep.
    bool indent();
    // Removes a list level; false when no selected paragraph is in a list.
    bool outdent();
    // Puts a rule paragraph after the current one (or in place of an empty
    // one) and the caret on a new plain line after it.
    void insertRule();
    // Re-blocks `paragraphs` (from the last to the first), then normalizes and
    // refreshes the typing attributes keeping the block.
    void setBlocks(const std::vector<TextRange>& paragraphs, const BlockTransform& transform);

    // ---- Typing rules and keys ------------------------------------------

    // Turns what was just typed (`typed`, already in the text before the
    // caret) into a block, a rule or a mark; true when a rule fired.
    bool applyInputRules(std::string_view typed);
    // Return: continues, splits or leaves lists, quotes, code and headings;
    // false lets the view insert the line break itself.
    bool handleReturn();
    // Backspace at a content start: undoes the paragraph's block; false lets
    // the view delete backwards itself.
    bool handleBackspace();
    // Return's split: a line break at the selection, the new paragraph taking
    // `block`.
    void splitParagraph(const RichBlock& block);

private:
    [[nodiscard]] std::size_t length() const { return text_->length(); }
    void clampSelection() { selection = selection.clamped(length()); }
    void setCaret(std::size_t position) { selection = TextRange{position, 0}; }
    // Deletes `range`, remapping the selection.
    void erase(TextRange range);
    // Attribute changes, noted in `unsettled`.
    void addAttribute(AttributeKey key, const AttributeValue& value, TextRange range);
    void removeAttribute(AttributeKey key, TextRange range);

    [[nodiscard]] bool applyBlockRule(TextRange paragraph, std::size_t contentStart, std::u16string_view prefix);
    [[nodiscard]] bool applyMarkRule(std::size_t contentStart, std::u16string_view prefix, std::string_view typed);

    AttributedText* text_;
};

}  // namespace vevu
