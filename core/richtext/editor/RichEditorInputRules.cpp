// Markdown-like input rules: what was just typed becomes a block, a rule or
// a mark.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/text/Graphemes.hpp"
#include "platform/text/StaticRegex.hpp"
#include "richtext/editor/BlockTransforms.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu {
namespace {

constexpr std::u16string_view codeFence = u"```";
// No block key is longer than nine digits and a full stop; a longer prefix
// cannot hold one, which spares the grapheme walk on every keystroke.
constexpr std::size_t longestBlockPrefix = 16;

// The prefix without its last character (the space just typed).
std::u16string_view keyOf(std::u16string_view prefix) {
    const std::vector<std::size_t> boundaries = text::graphemeBoundaries(prefix);
    if (boundaries.size() < 2) return {};
    return prefix.substr(0, boundaries[boundaries.size() - 2]);
}

// The start of an ordered item typed as one to nine digits and a full stop.
// Digits of other scripts match the pattern but are no number here.
const text::StaticRegex orderedKey(R"(^\d{1,9}\.$)");

std::optional<std::int64_t> orderedStart(std::u16string_view key) {
    if (!orderedKey.matches(key) || key.empty() || key.back() != u'.') return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t c : key.substr(0, key.size() - 1)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The block a key followed by a space asks for, where it applies.
std::optional<RichBlock> blockForKey(std::u16string_view key, const RichBlock& block) {
    const bool plain = block.kind() == RichBlock::Kind::paragraph;
    if (plain && (key == u"#" || key == u"##")) return RichBlock::heading(2);
    if (plain && key == u"###") return RichBlock::heading(3);
    if (plain && key == u">") return RichBlock::quote();
    if (key == u"-" || key == u"*" || key == u"+") {
        return editing::withInnermostLevel(block, RichListKind::bullet());
    }
    if (plain && key == codeFence) return RichBlock::code();
    if (const auto start = orderedStart(key)) {
        return editing::withInnermostLevel(block, RichListKind::ordered(*start));
    }
    return std::nullopt;
}

struct MarkRule {
    std::string_view trigger;
    RichMark mark;
    std::size_t delimiterLength;
    std::string_view pattern;
};

// Tried in this order; the first that matches wins, so a pair of double
// asterisks is bold and not italic.
constexpr std::array<MarkRule, 5> markRules = {{
    {"*", RichMark::bold, 2, R"((?:^|[^*\\])\*\*([^*\s](?:[^*]*[^*\s])?)\*\*$)"},
    {"*", RichMark::italic, 1, R"((?:^|[^*\\])\*([^*\s](?:[^*]*[^*\s])?)\*$)"},
    {"_", RichMark::italic, 1, R"((?:^|[\s(])_([^_\s](?:[^_]*[^_\s])?)_$)"},
    {"`", RichMark::code, 1, R"((?:^|[^`\\])`([^`]+)`$)"},
    {"~", RichMark::strike, 2, R"((?:^|[^~])~~([^~\s](?:[^~]*[^~\s])?)~~$)"},
}};

// The patterns of markRules, compiled, entry for entry.
const std::vector<text::StaticRegex> markPatterns = [] {
    std::vector<text::StaticRegex> compiled;
    compiled.reserve(markRules.size());
    for (const MarkRule& rule : markRules) compiled.emplace_back(rule.pattern);
    return compiled;
}();

}  // namespace

bool RichEditor::applyInputRules(std::string_view typed) {
    clampSelection();
    if (!selection.empty() || text::graphemeCount(typed) != 1) return false;
    const std::size_t caret = selection.location;
    const TextRange paragraph = this->paragraph(caret);
    const RichBlock block = this->block(paragraph);
    if (block.kind() == RichBlock::Kind::code || block.kind() == RichBlock::Kind::rule) return false;
    const std::size_t start = contentStart(paragraph);
    if (caret <= start) return false;
    const std::u16string prefix = text_->copyCharacters({start, caret - start});

    if (typed == " " && applyBlockRule(paragraph, start, prefix)) return true;
    if (typed == "-" && block.kind() == RichBlock::Kind::paragraph && prefix == u"---" && caret == paragraph.end()) {
        erase({start, prefix.size()});
        setCaret(start);
        insertRule();
        return true;
    }
    return applyMarkRule(start, prefix, typed);
}

bool RichEditor::applyBlockRule(TextRange paragraph, std::size_t contentStart, std::u16string_view prefix) {
    const RichBlock current = block(paragraph);
    if (current.kind() != RichBlock::Kind::paragraph && !current.isList()) return false;
    if (prefix.size() > longestBlockPrefix) return false;
    const std::optional<RichBlock> next = blockForKey(keyOf(prefix), current);
    if (!next) return false;
    erase({contentStart, prefix.size()});
    setCaret(contentStart);
    setBlocks({this->paragraph(contentStart)}, [&next](const RichBlock&) { return *next; });
    return true;
}

bool RichEditor::applyMarkRule(std::size_t contentStart, std::u16string_view prefix, std::string_view typed) {
    for (std::size_t i = 0; i < markRules.size(); ++i) {
        const MarkRule& rule = markRules[i];
        if (typed != rule.trigger) continue;
        const auto match = markPatterns[i].firstMatch(prefix);
        const auto captured = match ? match->group(1) : std::nullopt;
        if (!captured || captured->location < rule.delimiterLength) continue;

        const std::size_t d = rule.delimiterLength;
        const std::size_t markedStart = contentStart + captured->location - d;
        erase({contentStart + captured->end(), d});
        erase({markedStart, d});
        addAttribute(rule.mark.key(), true, {markedStart, captured->length});
        setCaret(markedStart + captured->length);
        normalize();
        refreshTyping(false);
        // What is typed next is not marked.
        typing.remove(rule.mark.key());
        return true;
    }
    return false;
}

}  // namespace vevu
