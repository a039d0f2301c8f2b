/*
 * Converts between a compact string notation and attributed text with a selection, so that editor
 * tests can state their input and expected output as readable strings. runEditor parses the input,
 * runs one operation on an editor over that text and renders the result; typeInto builds on it to
 * imitate typed input. Parsing and rendering share one token table, which keeps the two directions
 * in step. conventionFaults stands apart: it walks a text paragraph by paragraph and describes
 * each broken convention it finds.
 */
#include "EditorTestText.hpp"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/text/Utf.hpp"
#include "richtext/ParagraphRange.hpp"
#include "richtext/RichBlock.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu::fixtures::editor {
namespace {

// Written as ¤ in the notation, in both directions, because the character itself is hard to see in
// a test string.
constexpr char16_t objectUnit = u'\uFFFC';

// A valued token is written name=value and stores a string; the others are flags that store true.
struct Token {
    std::string_view name;
    AttributeKey key;
    bool valued;
};

// Rendering order of the run tokens.
constexpr Token tokens[] = {
    {"m", AttributeKey::vevuMarker, false},
    {"b", AttributeKey::vevuBold, false},
    {"i", AttributeKey::vevuItalic, false},
    {"u", AttributeKey::vevuUnderline, false},
    {"s", AttributeKey::vevuStrike, false},
    {"c", AttributeKey::vevuCode, false},
    {"t", AttributeKey::vevuTable, false},
    {"att", AttributeKey::attachment, false},
    {"a", AttributeKey::link, true},
    {"oi", AttributeKey::vevuOpaqueInline, true},
    {"ob", AttributeKey::vevuOpaqueBlock, true},
    {"o", AttributeKey::vevuOtherMarks, true},
};

Attributes parseStyle(std::string_view style) {
    Attributes attributes;
    while (!style.empty()) {
        const std::size_t space = style.find(' ');
        const std::string_view word = style.substr(0, space);
        style = space == std::string_view::npos ? std::string_view() : style.substr(space + 1);
        if (word.empty()) continue;
        // The first equals sign ends the name; later ones stay in the value, as in a link with a
        // query.
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        bool known = false;
        for (const Token& token : tokens) {
            if (token.name != name) continue;
            known = true;
            if (token.valued) {
                attributes.set(token.key, std::string(equals == std::string_view::npos ? "" : word.substr(equals + 1)));
            } else {
                attributes.set(token.key, true);
            }
        }
        if (!known) throw std::invalid_argument("unknown style token " + std::string(word));
    }
    return attributes;
}

// Goes by presence, so a flag stored as false is written like one stored as true. The table fixes
// the order, whatever order the attributes were set in.
std::string renderStyle(const Attributes& attributes) {
    std::string style;
    for (const Token& token : tokens) {
        const auto& value = attributes.get(token.key);
        if (!value) continue;
        if (!style.empty()) style += ' ';
        style.append(token.name);
        if (token.valued) {
            style += '=';
            if (const auto* text = std::get_if<std::string>(&*value)) style += *text;
        }
    }
    return style;
}

// The bytes of the UTF-8 sequence that `lead` starts.
std::size_t utf8Length(char lead) {
    // char may be signed, and a negative lead byte would pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80) return 1;
    if ((byte >> 5) == 0x6) return 2;
    if ((byte >> 4) == 0xE) return 3;
    return 4;
}

// The block is written in square brackets of its own, so it must not take part in comparing or
// rendering styles.
Attributes styleOnly(Attributes attributes) {
    attributes.remove(AttributeKey::vevuBlock);
    return attributes;
}

}  // namespace

// Block and style persist until the next tag of their kind; a line end resets neither, and a style
// tag replaces the previous style instead of nesting. "[p]a<b>«bc»</>d" gives "abcd" with start 1
// and end 3, hence the selection {1, 2}.
EditorText parseEditorText(std::string_view notation) {
    EditorText result;
    std::optional<std::string> block;
    Attributes style;
    std::optional<std::size_t> caret, start, end;
    std::size_t i = 0;
    // Expects i just past the opening sign and leaves it just past the closing one. Since a style
    // is read up to '>', square brackets inside it, as in <o=[1]>, are plain value text.
    const auto readUntil = [&](char close) {
        const std::size_t stop = notation.find(close, i);
        if (stop == std::string_view::npos) throw std::invalid_argument("unclosed tag");
        const std::string_view inside = notation.substr(i, stop - i);
        i = stop + 1;
        return inside;
    };
    while (i < notation.size()) {
        const std::string_view rest = notation.substr(i);
        if (rest.starts_with('[')) {
            ++i;
            const std::string_view encoded = readUntil(']');
            // Empty brackets mean that the following characters get no block attribute, not an
            // empty one.
            block = encoded.empty() ? std::nullopt : std::optional<std::string>(encoded);
        } else if (rest.starts_with("</>")) {
            // Has to be tested before the plain '<', which would read the slash as an unknown
            // style token and throw.
            i += 3;
            style = Attributes();
        } else if (rest.starts_with('<')) {
            ++i;
            style = parseStyle(readUntil('>'));
        } else if (rest.starts_with('|')) {
            ++i;
            caret = result.text.length();
        } else if (rest.starts_with("«")) {
            i += std::string_view("«").size();
            start = result.text.length();
        } else if (rest.starts_with("»")) {
            i += std::string_view("»").size();
            end = result.text.length();
        } else {
            const bool object = rest.starts_with("¤");
            const std::size_t bytes = object ? std::string_view("¤").size() : utf8Length(rest.front());
            // One character may become two UTF-16 units. Both get the same attributes, and
            // selection offsets count units, not bytes.
            const std::u16string unit = object ? std::u16string(1, objectUnit) : text::toUtf16(rest.substr(0, bytes));
            i += bytes;
            Attributes attributes = style;
            if (block) attributes.set(AttributeKey::vevuBlock, *block);
            result.text.append(unit, attributes);
        }
    }
    // A caret wins over guillemets, and a lone guillemet sets no selection.
    if (caret) {
        result.selection = {*caret, 0};
    } else if (start && end) {
        result.selection = {*start, *end - *start};
    }
    return result;
}

// At a boundary the old style closes first, then come the block, the new style and the selection
// mark. The parsed "[p]a<b>«bc»</>d" therefore comes back as "[p]a<b>«bc</>»d", and expected
// strings have to follow that order.
std::string renderEditorText(const AttributedText& text, TextRange selection) {
    const std::u16string& units = text.string();
    std::string out;
    std::optional<std::string> lastBlock;
    Attributes lastStyle;
    const auto selectionMarks = [&](std::size_t at) {
        if (selection.empty() && selection.location == at) out += "|";
        if (!selection.empty() && selection.location == at) out += "«";
        if (!selection.empty() && selection.end() == at) out += "»";
    };
    for (std::size_t at = 0; at < units.size(); ++at) {
        const Attributes& attributes = text.attributes(at);
        const Attributes style = styleOnly(attributes);
        const std::string* encoded = attributes.string(AttributeKey::vevuBlock);
        const std::optional<std::string> block = encoded ? std::optional<std::string>(*encoded) : std::nullopt;
        // The two units of "\r\n" form one line end, so no paragraph starts between them.
        const bool paragraphStart =
            at == 0 || (isParagraphTerminator(units[at - 1]) && !(units[at - 1] == u'\r' && units[at] == u'\n'));
        if (!(style == lastStyle) && !lastStyle.empty()) out += "</>";
        // A paragraph start repeats the block even if it is unchanged; a change inside a paragraph
        // is written too, which makes mixed blocks visible.
        if (paragraphStart || block != lastBlock) out += "[" + block.value_or("") + "]";
        if (!(style == lastStyle) && !style.empty()) out += "<" + renderStyle(style) + ">";
        lastStyle = style;
        lastBlock = block;
        selectionMarks(at);
        out += units[at] == objectUnit ? std::string("¤") : text::toUtf8(std::u16string_view(&units[at], 1));
    }
    if (!lastStyle.empty()) out += "</>";
    // The loop stops before the end of the text, so a caret or selection end there is written
    // here, after the closing tag.
    selectionMarks(units.size());
    return out;
}

std::string renderEditorText(const AttributedText& text) {
    // The loop and the final call reach offsets up to the length, so an empty selection one past
    // it draws no caret.
    return renderEditorText(text, TextRange{text.length() + 1, 0});
}

EditorOutcome runEditor(std::string_view before, const std::function<bool(RichEditor&)>& operation,
                        const Attributes* typing) {
    EditorText parsed = parseEditorText(before);
    RichEditor editor(parsed.text, parsed.selection, typing ? *typing : Attributes());
    // Without given attributes, typing starts from what the text around the selection implies.
    // This must precede the operation, which may read it.
    if (!typing) editor.refreshTyping(false);
    EditorOutcome outcome;
    outcome.result = operation(editor);
    outcome.text = renderEditorText(parsed.text, editor.selection);
    outcome.changedCharacters = editor.changedCharacters;
    outcome.typing = editor.typing;
    return outcome;
}

// Imitates a keystroke in order: insert with the current typing attributes, place the caret,
// normalize, then try the input rules on the settled text. The outcome's result is what
// applyInputRules returned.
EditorOutcome typeInto(std::string_view before, std::string_view typed) {
    return runEditor(before, [typed](RichEditor& editor) {
        const TextRange at = editor.selection;
        editor.text().replace(at, text::toUtf16(typed), editor.typing);
        // The caret moves by UTF-16 units: "é" is two bytes in typed but advances it by one.
        editor.selection = {at.location + text::toUtf16(typed).size(), 0};
        editor.normalize();
        return editor.applyInputRules(typed);
    });
}

std::string typingBlock(const Attributes& typing) {
    const std::string* encoded = typing.string(AttributeKey::vevuBlock);
    return encoded ? *encoded : std::string();
}

// Returns an empty string when no convention is broken. Faults are added per character, so one bad
// paragraph can repeat the same message.
std::string conventionFaults(const AttributedText& text) {
    std::string faults;
    const std::u16string& units = text.string();
    const std::vector<TextRange> paragraphs = RichEditor::paragraphRanges(units);
    for (const TextRange paragraph : paragraphs) {
        // Paragraph ranges end before the line end; adding it here means its attributes are
        // checked as well.
        const std::size_t terminator = paragraph.end() + editing::terminatorLength(units, paragraph.end());
        const std::string where = " in paragraph at " + std::to_string(paragraph.location) + "; ";
        const std::string* first = text.stringAttribute(AttributeKey::vevuBlock, paragraph.location);
        const RichBlock block = RichBlock::fromEncoded(first);
        bool inMarkerRun = block.kind() == RichBlock::Kind::item;
        for (std::size_t at = paragraph.location; at < terminator; ++at) {
            const Attributes& attributes = text.attributes(at);
            const std::string* encoded = attributes.string(AttributeKey::vevuBlock);
            // A missing block counts as mixed too, even if the whole paragraph lacks it.
            if (!encoded || !first || *encoded != *first) faults += "mixed blocks" + where;
            const bool marker = attributes.has(AttributeKey::vevuMarker);
            if (marker && !inMarkerRun) faults += "stray marker" + where;
            // Once a character without the marker attribute is met, this stays false for the rest
            // of the paragraph. Markers are thus accepted as one unbroken run at the start of an
            // item, and any marker in another kind of block is stray.
            inMarkerRun = inMarkerRun && marker;
            if (block.kind() == RichBlock::Kind::code &&
                (attributes.has(AttributeKey::vevuBold) || attributes.has(AttributeKey::vevuItalic) ||
                 attributes.has(AttributeKey::vevuUnderline) || attributes.has(AttributeKey::vevuStrike) ||
                 attributes.has(AttributeKey::vevuCode))) {
                faults += "marked code" + where;
            }
        }
        const std::u16string_view characters = text.characters(paragraph);
        if (block.kind() == RichBlock::Kind::rule && characters != u"\uFFFC") faults += "bad rule" + where;
        if (block.kind() == RichBlock::Kind::item) {
            // Stops before the line end, so a marker attribute on the line end alone does not give
            // the item its marker.
            std::size_t markerEnd = paragraph.location;
            while (markerEnd < paragraph.end() && text.attributes(markerEnd).has(AttributeKey::vevuMarker)) ++markerEnd;
            if (markerEnd == paragraph.location) faults += "item without marker" + where;
        }
    }
    return faults;
}

}  // namespace vevu::fixtures::editor
