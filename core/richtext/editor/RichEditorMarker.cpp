#include "richtext/editor/RichEditor.hpp"

namespace vevu {
namespace {

// Bullet glyphs by depth: 1 "•", 2 "◦", 3 "▪", then again from the top.
constexpr char16_t bulletGlyphs[] = {u'\u2022', u'\u25E6', u'\u25AA'};

}  // namespace

std::u16string RichEditor::marker(const std::vector<RichListKind>& levels, std::int64_t number) {
    if (levels.empty()) return {};
    if (!levels.back().isOrdered()) {
        return {bulletGlyphs[(levels.size() - 1) % 3], u'\t'};
    }
    std::u16string text;
    for (const char digit : std::to_string(number)) text.push_back(static_cast<char16_t>(digit));
    text.append(u".\t");
    return text;
}

}  // namespace vevu
