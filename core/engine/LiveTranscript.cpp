#include "engine/LiveTranscript.hpp"

#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// Punctuation that opens something reads after a space: "wait (aside)".
bool isOpening(char32_t c) { return c == U'(' || c == U'[' || c == U'{' || c == U'"' || c == U'\''; }

// Scripts written without spaces between words.
bool isUnspacedScript(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0E7F) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Only the scalar at the edge is needed, and a scalar takes at most 4 bytes;
// a sequence cut at the far end of the slice does not change it.
char32_t lastScalar(std::string_view text) {
    const std::u32string scalars = text::toUtf32(text.substr(text.size() > 4 ? text.size() - 4 : 0));
    return scalars.empty() ? 0 : scalars.back();
}

char32_t firstScalar(std::string_view text) {
    const std::u32string scalars = text::toUtf32(text.substr(0, 4));
    return scalars.empty() ? 0 : scalars.front();
}

}  // namespace

void LiveTranscript::apply(std::string_view recognised, bool isFinal) {
    std::string trimmed = text::trimSpacesAndLineEnds(recognised);
    if (isFinal) {
        settled = join(settled, trimmed);
        volatileText.clear();
    } else {
        volatileText = std::move(trimmed);
    }
}

void LiveTranscript::reset() {
    settled.clear();
    volatileText.clear();
}

std::string LiveTranscript::separator() const { return separator(settled, volatileText); }

std::string LiveTranscript::separator(std::string_view left, std::string_view right) {
    if (left.empty() || right.empty()) return "";
    const char32_t before = lastScalar(left);
    const char32_t after = firstScalar(right);
    if (text::isPunctuation(after) && !isOpening(after)) return "";
    if (isUnspacedScript(before) || isUnspacedScript(after)) return "";
    return " ";
}

std::string LiveTranscript::join(std::string_view left, std::string_view right) {
    if (left.empty()) return std::string(right);
    if (right.empty()) return std::string(left);
    return std::string(left) + separator(left, right) + std::string(right);
}

}  // namespace vevu
