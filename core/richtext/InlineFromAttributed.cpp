#include "richtext/InlineFromAttributed.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkMapping.hpp"
#include "richtext/OpaqueNode.hpp"
#include "richtext/RichTextCharacters.hpp"

namespace vevu::RichTextModel {
namespace {

// Adds a node; a text node right after a text node with equal marks is
// merged into it, so runs split by attributes outside the marks (or by the
// editor) come back as one node.
void emit(std::vector<TipTapNode>& out, TipTapNode node) {
    if (node.type == "text" && !out.empty() && out.back().type == "text" && out.back().marks == node.marks) {
        TipTapNode& last = out.back();
        last.text = last.text.value_or(std::string()) + node.text.value_or(std::string());
        return;
    }
    out.push_back(std::move(node));
}

// How many times the run shows `placeholder` back to back (0 when it shows
// anything else). Two equal opaque nodes side by side carry equal attributes
// and so arrive as one run; counting the copies keeps both.
std::size_t placeholderCopies(std::u16string_view run, std::u16string_view placeholder) {
    if (placeholder.empty() || run.empty()) return 0;
    if (text::canonicallyEqual(run, placeholder)) return 1;
    const std::u16string shown = text::nfc(run);
    const std::u16string unit = text::nfc(placeholder);
    if (unit.empty() || shown.size() % unit.size() != 0) return 0;
    for (std::size_t at = 0; at < shown.size(); at += unit.size()) {
        if (shown.compare(at, unit.size(), unit) != 0) return 0;
    }
    return shown.size() / unit.size();
}

// The opaque inline node of a run that still shows it untouched, and how
// many copies of it the run holds.
std::size_t keptOpaque(const Attributes& attributes, std::u16string_view run, std::optional<TipTapNode>& node) {
    const std::string* json = attributes.string(AttributeKey::vevuOpaqueInline);
    if (!json) return 0;
    node = decodeOpaque(*json);
    if (!node) return 0;
    const std::u16string expected = inlinePlaceholder(*node);
    return placeholderCopies(run, expected.empty() ? ruleCharacter : std::u16string_view(expected));
}

void emitText(std::vector<TipTapNode>& out, std::u16string_view run, const Attributes& attributes) {
    JSONArray marks = marksForAttributes(attributes);
    std::optional<JSONArray> nodeMarks;
    if (!marks.empty()) nodeMarks = std::move(marks);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(run.find(lineBreakUnit, start), run.size());
        if (end > start) {
            emit(out, TipTapNode("text", text::toUtf8(run.substr(start, end - start)), std::nullopt, std::nullopt,
                                 nodeMarks));
        }
        if (end == run.size()) break;
        emit(out, TipTapNode("hardBreak"));
        start = end + 1;
    }
}

}  // namespace

std::vector<TipTapNode> inlineNodes(const AttributedText& text, TextRange range) {
    std::vector<TipTapNode> out;
    for (const AttributeRun& run : text.runs(range)) {
        const std::u16string_view characters = text.characters(run.range);
        std::optional<TipTapNode> node;
        if (const std::size_t copies = keptOpaque(*run.attributes, characters, node)) {
            for (std::size_t i = 0; i < copies; ++i) emit(out, *node);
            continue;
        }
        emitText(out, characters, *run.attributes);
    }
    return out;
}

}  // namespace vevu::RichTextModel
