// Inline commands: toggling a mark and setting or removing a link.
#include <algorithm>

#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/TextScan.hpp"

namespace vevu {

// With a caret only the typing attributes change, so the mark shows up in the text once something
// is typed. With a selection, a partly marked one is first marked throughout, and only the next
// toggle clears it.
void RichEditor::toggle(RichMark mark) {
    clampSelection();
    const AttributeKey key = mark.key();
    if (selection.empty()) {
        if (typing.has(key)) {
            typing.remove(key);
        } else {
            typing.set(key, true);
        }
        return;
    }
    // Only content characters change, so markers, line ends and rules never
    // take a mark.
    const std::vector<TextRange> content = editing::rangesOf(contentPositions(selection));
    if (content.empty()) return;
    const bool everywhere = std::all_of(content.begin(), content.end(),
                                        [&](TextRange range) { return editing::everyCarries(*text_, key, range); });
    // The ranges stay valid during the loop because attributes do not shift characters.
    for (const TextRange range : content) {
        if (everywhere) {
            removeAttribute(key, range);
        } else {
            addAttribute(key, true, range);
        }
    }
}

// No link, an empty one or one of only spaces and line ends removes the link. A caret inside or
// just behind a link acts on its whole run.
void RichEditor::setLink(const std::optional<std::string>& link) {
    clampSelection();
    std::optional<TextRange> target;
    if (!selection.empty()) {
        target = selection;
    } else {
        target = linkRange(selection.location);
    }
    const std::string trimmed = link ? text::trimSpacesAndLineEnds(*link) : std::string();

    if (trimmed.empty()) {
        if (target) removeAttribute(AttributeKey::link, *target);
        return;
    }
    const std::string address = normalizedLink(trimmed);
    if (target) {
        for (const TextRange range : editing::rangesOf(contentPositions(*target))) {
            addAttribute(AttributeKey::link, address, range);
        }
        return;
    }
    // A caret outside any link: the typed link goes in as linked text.
    Attributes attributes = typing;
    attributes.set(AttributeKey::link, address);
    const std::u16string inserted = text::toUtf16(trimmed);
    // Remembered before replace(), which moves the selection behind the inserted text. The
    // inserted text is the trimmed input, while the attribute holds the normalized address.
    const std::size_t at = selection.location;
    replace({at, 0}, inserted, attributes);
    setCaret(at + inserted.size());
    normalize();
}

namespace {

const text::StaticRegex scheme("^[a-zA-Z][a-zA-Z0-9+.-]*:");

}  // namespace

std::string RichEditor::normalizedLink(std::string_view link) {
    if (scheme.matches(link)) return std::string(link);
    std::string address = "https://";
    address.append(link);
    return address;
}

}  // namespace vevu
