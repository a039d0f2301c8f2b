// normalize(): the repair pass that restores the text's conventions after any
// change. One walk over the paragraphs. A paragraph already in order is only
// read; one that needs repair is copied out and repaired on its own, so an
// edit shifts that paragraph alone, and the repaired stretch goes back into
// the text once at the end. A long list whose every marker is missing thus
// costs one pass, not one shift of the rest of the text per item.
//
// When only a stretch of the text changed since it was last settled, the walk
// starts at the paragraph before the stretch, with the list numbers read
// back from the settled paragraphs above it, and ends after the stretch at
// the first paragraph left as it was that fixes the list numbers on its own:
// from there on the settled text already counts as the new one does.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {
namespace {

bool isAttachment(const Attributes& attributes) {
    return attributes.has(AttributeKey::vevuOpaqueInline) || attributes.has(AttributeKey::vevuOpaqueBlock) ||
           attributes.has(AttributeKey::attachment);
}

bool holdsObject(const AttributedText& text, TextRange range) {
    for (std::size_t i = range.location; i < range.end(); ++i) {
        if (text.unit(i) == RichTextModel::ruleUnit) return true;
    }
    return false;
}

// Positions of U+FFFC in `range`, last first.
std::vector<std::size_t> objectCharactersBackwards(std::u16string_view text, TextRange range) {
    std::vector<std::size_t> found;
    for (std::size_t i = range.end(); i > range.location; --i) {
        if (text[i - 1] == RichTextModel::ruleUnit) found.push_back(i - 1);
    }
    return found;
}

// One paragraph (or the piece of one before a table break) with its
// terminator: where it lies in the source text, and its block.
struct Piece {
    TextRange paragraph;
    std::size_t terminatorLength = 0;
    RichBlock block;
    std::string encodedBlock;
};

// A paragraph being repaired, copied out of the text with its terminator.
// `offset` is where it starts in the text as it stands (everything before it
// already repaired), so the selection follows each edit in place.
struct Workspace {
    AttributedText text;
    TextRange paragraph;
    std::size_t terminatorLength = 0;
    std::size_t offset = 0;
};

class NormalizePass {
public:
    explicit NormalizePass(RichEditor& editor) : editor_(editor), source_(editor.text()) {}

    // Every paragraph.
    void runOverAll() {
        walk(0, [](const editing::ParagraphSpan&, bool) { return false; });
        finish();
    }

    // The paragraphs `stretch` meets and their neighbours, then on until the
    // list numbers run as they did.
    void runAround(TextRange stretch) {
        const TextRange changed = stretch.clamped(source_.length());
        const std::size_t reach = changed.location > 0 ? changed.location - 1 : 0;
        const std::size_t first = editing::paragraphSpan(source_, reach).range.location;
        numbering_ = numberingBefore(first);
        base_ = first;
        copied_ = first;
        walk(first, [this, end = changed.end()](const editing::ParagraphSpan& span, bool repaired) {
            return span.range.location > end && !repaired && numberingFixedHere_;
        });
        finish();
    }

private:
    // Repairs paragraph by paragraph from the one at `position` until the
    // text ends or `done(span, repaired)` says so after a paragraph.
    template <typename Done>
    void walk(std::size_t position, Done done) {
        while (true) {
            const editing::ParagraphSpan span = editing::paragraphSpan(source_, position);
            // The empty last line has no characters to repair.
            if (span.range.empty() && span.range.location == source_.length()) break;
            const bool repaired = repairParagraph(span);
            const std::size_t next = span.next();
            if (next >= source_.length() || (span.range.empty() && span.terminatorLength == 0)) break;
            if (done(span, repaired)) break;
            position = next;
        }
    }

    // The repaired stretch replaces what it was made from.
    void finish() {
        if (!rebuilding_) return;
        const TextRange replaced{base_, copied_ - base_};
        editor_.text().replace(replaced, rebuilt_);
        editor_.edited.replaced(replaced, rebuilt_.length());
    }

    // The list numbers running into the settled paragraph at `start`: read
    // back over the paragraphs above it to the nearest one that fixes them,
    // then counted forward again. A marker read on the way tells its own
    // level's number, so the walk back only goes on for the outer levels (to
    // an item's parent, not over its siblings), and stops at a paragraph
    // outside any list.
    [[nodiscard]] ListNumbering numberingBefore(std::size_t start) const {
        struct Above {
            RichBlock block;
            std::optional<std::int64_t> shown;
        };
        std::vector<Above> above;
        std::size_t unknownLevels = std::numeric_limits<std::size_t>::max();
        std::size_t position = start;
        while (position > 0 && unknownLevels > 0) {
            const editing::ParagraphSpan span = editing::paragraphSpan(source_, position - 1);
            position = span.range.location;
            RichBlock block = editor_.block(span.range);
            const std::size_t depth = block.lists() ? block.lists()->size() : 0;
            if (block.kind() == RichBlock::Kind::item && depth > 0) {
                std::optional<std::int64_t> shown = shownNumber(span.range, *block.lists());
                unknownLevels = std::min(unknownLevels, shown ? depth - 1 : depth);
                above.push_back({std::move(block), shown});
            } else if (block.kind() == RichBlock::Kind::more) {
                unknownLevels = std::min(unknownLevels, depth);
                above.push_back({std::move(block), std::nullopt});
            } else {
                break;
            }
        }
        ListNumbering numbering;
        for (auto paragraph = above.rbegin(); paragraph != above.rend(); ++paragraph) {
            const std::vector<RichListKind>& levels = *paragraph->block.lists();
            if (paragraph->block.kind() == RichBlock::Kind::more) {
                numbering.cutTo(levels.size());
            } else if (paragraph->shown) {
                numbering.resumeAt(levels, *paragraph->shown);
            } else {
                (void)numbering.nextItem(levels);
            }
        }
        return numbering;
    }

    // The number the marker of a settled item paragraph shows at its own
    // level (any number for a bullet, which shows none); nothing when the
    // marker is not one the pass writes.
    [[nodiscard]] std::optional<std::int64_t> shownNumber(TextRange paragraph,
                                                          const std::vector<RichListKind>& levels) const {
        if (!levels.back().isOrdered()) return 0;
        const TextRange markerRange{paragraph.location, editor_.contentStart(paragraph) - paragraph.location};
        constexpr std::size_t longestNumber = 20;  // "-9223372036854775808"
        const std::size_t digits = markerRange.length >= 2 ? markerRange.length - 2 : 0;
        if (digits == 0 || digits > longestNumber) return std::nullopt;
        // Copied only once known to be short: a marker run may be long.
        const std::u16string shown = source_.copyCharacters(markerRange);
        std::string narrow;
        for (const char16_t unit : std::u16string_view(shown).substr(0, digits)) {
            if (unit > u'9') return std::nullopt;
            narrow.push_back(static_cast<char>(unit));
        }
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
        if (error != std::errc() || end != narrow.data() + narrow.size()) return std::nullopt;
        if (RichEditor::marker(levels, number) != shown) return std::nullopt;
        return number;
    }

    // A paragraph holding a table character with other content is repaired
    // piece by piece: each break puts the table character on a line of its
    // own, and the rest goes on as a paragraph of its own.
    // True when the paragraph changed.
    bool repairParagraph(const editing::ParagraphSpan& span) {
        std::size_t start = span.range.location;
        while (true) {
            Piece piece = pieceAt(TextRange{start, span.range.end() - start}, span.terminatorLength);
            const std::optional<std::size_t> at = editing::tableBreak(source_, piece.paragraph);
            if (!at) return repair(piece) || start != span.range.location;
            repairBeforeBreak(std::move(piece), *at);
            start = *at;
        }
    }

    [[nodiscard]] Piece pieceAt(TextRange paragraph, std::size_t terminatorLength) const {
        RichBlock block = editor_.block(paragraph);
        std::string encoded = block.encoded();
        return {paragraph, terminatorLength, std::move(block), std::move(encoded)};
    }

    // The piece before a table break ends in a new line feed carrying only
    // the block. A caret right at the break stays on the first line.
    void repairBeforeBreak(Piece piece, std::size_t at) {
        const TextRange before{piece.paragraph.location, at - piece.paragraph.location};
        Workspace space{source_.substring(before), {0, before.length}, 1, currentPosition(before.location)};
        space.text.append(std::u16string_view(u"\n"), Attributes{{AttributeKey::vevuBlock, piece.encodedBlock}});
        editor_.changedCharacters = true;
        const std::size_t breakAt = space.offset + before.length;
        TextRange& selection = editor_.selection;
        if (!(selection.empty() && selection.location == breakAt)) {
            const auto moved = [breakAt](std::size_t p) { return p >= breakAt ? p + 1 : p; };
            const std::size_t movedStart = moved(selection.location);
            selection = {movedStart, moved(selection.end()) - movedStart};
        }
        piece.paragraph = before;
        repairIn(space, piece);
        keep(space.text, piece.paragraph.location, at);
    }

    // A paragraph in order is left where it is; any other is repaired in a
    // copy that takes its place when something changed. True when it did.
    bool repair(Piece& piece) {
        const TextRange whole{piece.paragraph.location, piece.paragraph.length + piece.terminatorLength};
        const editing::ParagraphSurvey survey =
            editing::surveyParagraph(source_, piece.paragraph, piece.terminatorLength, piece.encodedBlock);
        const std::optional<std::u16string> expected = nextMarker(piece.block);
        if (inOrder(piece, survey, expected)) return false;
        Workspace space{source_.substring(whole),
                        {0, piece.paragraph.length},
                        piece.terminatorLength,
                        currentPosition(whole.location)};
        if (!repairIn(space, piece, expected)) return false;
        keep(space.text, whole.location, whole.end());
        return true;
    }

    // The marker an item paragraph should start with, counted on; nothing for
    // any other paragraph, which ends or cuts the lists around it. Notes
    // whether the numbers after the paragraph follow from it alone: after a
    // paragraph outside any list or a top-level item, whatever came before
    // no longer counts.
    [[nodiscard]] std::optional<std::u16string> nextMarker(const RichBlock& block) {
        if (block.kind() == RichBlock::Kind::item && !block.lists()->empty()) {
            const std::vector<RichListKind>& levels = *block.lists();
            numberingFixedHere_ = levels.size() == 1;
            return RichEditor::marker(levels, numbering_.nextItem(levels));
        }
        if (block.kind() == RichBlock::Kind::more) {
            numberingFixedHere_ = block.lists()->empty();
            numbering_.cutTo(block.lists()->size());
        } else {
            numberingFixedHere_ = true;
            numbering_.clear();
        }
        return std::nullopt;
    }

    // True when repairing the piece would change nothing. May answer false for
    // a piece in order (one with attachments, say): the repair then finds
    // nothing to do.
    [[nodiscard]] bool inOrder(const Piece& piece, const editing::ParagraphSurvey& survey,
                               const std::optional<std::u16string>& expected) const {
        const TextRange& paragraph = piece.paragraph;
        if (!survey.blockInPlace || (piece.block.kind() == RichBlock::Kind::code && survey.anyMark)) return false;
        if (expected) {
            const TextRange current{paragraph.location, survey.contentStart - paragraph.location};
            if (!source_.hasCharacters(current, *expected) || survey.markerInContent || survey.styledMarker) {
                return false;
            }
        } else if (survey.anyMarker(paragraph)) {
            return false;
        }
        if (piece.block.kind() == RichBlock::Kind::rule) {
            return source_.hasCharacters(paragraph, RichTextModel::ruleCharacter);
        }
        return !holdsObject(source_, paragraph);
    }

    // The repair steps on the copy. True when they changed it.
    bool repairIn(Workspace& space, Piece& piece) { return repairIn(space, piece, nextMarker(piece.block)); }

    bool repairIn(Workspace& space, Piece& piece, const std::optional<std::u16string>& expected) {
        const editing::ParagraphSurvey survey =
            editing::surveyParagraph(space.text, space.paragraph, space.terminatorLength, piece.encodedBlock);
        bool changed = false;
        if (expected) {
            changed = numberItem(space, piece.encodedBlock, *expected, survey);
        } else if (survey.anyMarker(space.paragraph)) {
            deleteMarkerCharacters(space);
            changed = true;
        }
        // A rule paragraph is exactly one U+FFFC; anything else makes it a
        // plain paragraph without its U+FFFC.
        const bool isRule = piece.block.kind() == RichBlock::Kind::rule;
        const bool demoted = isRule && space.text.characters(space.paragraph) != RichTextModel::ruleCharacter;
        if (!isRule || demoted) changed = deleteStrayObjects(space, demoted) || changed;
        if (demoted) piece.block = RichBlock::paragraph();
        if (demoted || !survey.blockInPlace || (piece.block.kind() == RichBlock::Kind::code && survey.anyMark)) {
            restamp(space, piece.block);
            changed = true;
        }
        return changed;
    }

    bool numberItem(Workspace& space, const std::string& encodedBlock, const std::u16string& expected,
                    const editing::ParagraphSurvey& survey) {
        const TextRange& paragraph = space.paragraph;
        const TextRange current{paragraph.location, survey.contentStart - paragraph.location};
        bool styledMarker = survey.styledMarker;
        bool changed = false;
        if (space.text.characters(current) != expected) {
            replace(space, current,
                    AttributedText(expected, Attributes{{AttributeKey::vevuBlock, encodedBlock},
                                                        {AttributeKey::vevuMarker, true}}));
            styledMarker = false;
            changed = true;
        }
        const TextRange markerRun{paragraph.location, expected.size()};
        if (survey.markerInContent) {
            space.text.removeAttribute(AttributeKey::vevuMarker, {markerRun.end(), paragraph.end() - markerRun.end()});
            changed = true;
        }
        if (styledMarker) {
            for (const AttributeKey key : editing::markKeys()) space.text.removeAttribute(key, markerRun);
            space.text.removeAttribute(AttributeKey::link, markerRun);
            changed = true;
        }
        return changed;
    }

    void deleteMarkerCharacters(Workspace& space) {
        const std::vector<TextRange> stretches =
            editing::stretchesCarrying(space.text, AttributeKey::vevuMarker, space.paragraph);
        for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
            replace(space, *stretch, AttributedText());
        }
    }

    // Deletes every U+FFFC that stands for no attachment, or every one at
    // all. True when one was deleted.
    bool deleteStrayObjects(Workspace& space, bool all) {
        bool deleted = false;
        for (const std::size_t at : objectCharactersBackwards(space.text.string(), space.paragraph)) {
            if (all || !isAttachment(space.text.attributes(at))) {
                replace(space, {at, 1}, AttributedText());
                deleted = true;
            }
        }
        return deleted;
    }

    static void restamp(Workspace& space, const RichBlock& block) {
        const TextRange whole{space.paragraph.location, space.paragraph.length + space.terminatorLength};
        editing::setWhereDifferent(space.text, AttributeKey::vevuBlock, block.encoded(), whole);
        if (block.kind() == RichBlock::Kind::code) {
            for (const AttributeKey key : editing::markKeys()) editing::removeWherePresent(space.text, key, whole);
        }
    }

    // Replaces `range` of the copy, keeping its paragraph and the selection in
    // step.
    void replace(Workspace& space, TextRange range, const AttributedText& replacement) {
        space.text.replace(range, replacement);
        space.paragraph.length = space.paragraph.length - range.length + replacement.length();
        editor_.changedCharacters = true;
        const TextRange replaced{space.offset + range.location, range.length};
        TextRange& selection = editor_.selection;
        const std::size_t start = RichEditor::remappedPosition(selection.location, replaced, replacement.length());
        const std::size_t end = RichEditor::remappedPosition(selection.end(), replaced, replacement.length());
        selection = {start, std::max(start, end) - start};
    }

    // Where `sourcePosition` lies in the text as it stands.
    [[nodiscard]] std::size_t currentPosition(std::size_t sourcePosition) const {
        return base_ + rebuilt_.length() + sourcePosition - copied_;
    }

    // The source up to `from` is kept as it is, then `repaired` stands for
    // the source up to `to`.
    void keep(const AttributedText& repaired, std::size_t from, std::size_t to) {
        copyUpTo(from);
        rebuilt_.append(repaired);
        copied_ = to;
        rebuilding_ = true;
    }

    void copyUpTo(std::size_t position) {
        if (position > copied_) rebuilt_.append(source_.substring({copied_, position - copied_}));
        copied_ = position;
    }

    RichEditor& editor_;
    const AttributedText& source_;
    ListNumbering numbering_;
    // Whether the list numbers after the last paragraph follow from it alone.
    bool numberingFixedHere_ = true;
    // The source from base_ to copied_, repaired.
    AttributedText rebuilt_;
    std::size_t base_ = 0;
    std::size_t copied_ = 0;
    bool rebuilding_ = false;
};

}  // namespace

void RichEditor::normalize() {
    clampSelection();
    if (unsettled.isEverything()) {
        NormalizePass(*this).runOverAll();
    } else if (unsettled.stretch()) {
        NormalizePass(*this).runAround(*unsettled.stretch());
    }
    unsettled = Unsettled::nothing();
    selection = snapped(selection);
}

}  // namespace vevu
