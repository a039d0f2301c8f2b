/*
 * Replaces the token being typed with the text MentionCatalog::insert composes. The catalog
 * returns the whole new text, but only the stretch from the token's start to the new cursor is
 * written into the editor, so the rest of the note keeps its attributes. Offsets are UTF-16 units
 * and are clamped before use.
 */
#include "editor/MentionInsertion.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "catalog/MentionCatalog.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// `offset` within [low, high]; `low` <= `high`.
[[nodiscard]] std::size_t clampedOffset(std::int64_t offset, std::size_t low, std::size_t high) {
    // The comparisons run in 64 bits before narrowing: with bounds 3 and 10, -1 gives 3 and
    // 5000000000 gives 10.
    if (offset <= 0) return low;
    const auto unsignedOffset = static_cast<std::uint64_t>(offset);
    if (unsignedOffset >= high) return high;
    return std::max(low, static_cast<std::size_t>(unsignedOffset));
}

}  // namespace

void insertMentionText(RichEditor& editor, const ComposerToken& token, std::string_view slug) {
    const AttributedText& text = editor.text();
    const std::size_t length = text.length();
    const std::size_t start = clampedOffset(token.start, 0, length);
    // With `start` as the lower bound, a reversed token becomes an empty range and `end - start`
    // cannot wrap.
    const std::size_t end = clampedOffset(token.end, start, length);
    const MentionCatalog::Insertion insertion = MentionCatalog::insert(text::toUtf8(text.string()), token, slug);
    const std::u16string inserted = text::toUtf16(insertion.text);
    // The new text keeps everything before the token: the piece that
    // replaces it runs from its start to the new cursor.
    const std::size_t first = std::min(start, inserted.size());
    const std::size_t cursor = clampedOffset(insertion.utf16Cursor, first, inserted.size());
    const std::u16string_view piece = std::u16string_view(inserted).substr(first, cursor - first);

    Attributes attributes = start < length ? text.attributes(start) : editor.typing;
    attributes.remove(AttributeKey::link);
    editor.replace({start, end - start}, piece, attributes);
    editor.selection = TextRange{start + piece.size(), 0};
    editor.refreshTyping(false);
}

}  // namespace vevu
