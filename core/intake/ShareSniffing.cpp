// Recognising pictures and SVG drawings by their first bytes, whatever the
// sender claims they are.
#include <algorithm>
#include <vector>

#include "intake/ShareIngest.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::ShareIngest {
namespace {

constexpr std::size_t kSvgPrologueBytes = 4096;

bool hasAt(Bytes bytes, std::size_t at, std::string_view expected) {
    if (bytes.size() < at + expected.size()) return false;
    return std::equal(expected.begin(), expected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char e, std::uint8_t b) { return static_cast<std::uint8_t>(e) == b; });
}

// The bytes as text: UTF-8 when they are well-formed, else Latin-1 (one
// character per byte, which never fails).
std::u32string decoded(Bytes bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text::isValidUtf8(text)) return text::toUtf32(text);
    return std::u32string(bytes.begin(), bytes.end());
}

// A character compared caselessly with a lower-case ASCII letter, as full
// case folding compares it: the long s (U+017F) folds to "s".
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return static_cast<char32_t>(c - U'A' + U'a');
    if (c == U'\u017F') return U's';
    return c;
}

// Walks the prologue an SVG drawing may start with. Every position the
// prologue can reach is marked; the answer is whether "<svg" and a
// terminator follow any of them.
//
// The prologue is any run of white space, "<?xml ...>", "<!DOCTYPE ...>" and
// "<!-- ... -->". A comment may end at any later "-->", not only the first
// (text between two "-->" may be what makes the drawing's start reachable),
// so, rather than trying each end in turn, once a comment can open at p
// every "-->" that begins at p + 4 or later closes one. That keeps the walk
// linear however the prologue is built.
class SvgPrologue {
public:
    explicit SvgPrologue(std::u32string text) : text_(std::move(text)) {}

    bool opensDrawing() {
        const std::size_t n = text_.size();
        std::vector<bool> reachable(n + 1, false);
        reachable[0] = true;
        if (n > 0 && text_[0] == U'\uFEFF') reachable[1] = true;
        std::vector<std::size_t> nextClose = positionsOfNextGreaterThan();
        std::size_t earliestComment = n;  // the first reachable "<!--"; n for none

        for (std::size_t i = 0; i <= n; ++i) {
            if (!reachable[i] && closesComment(i, earliestComment)) reachable[i] = true;
            if (!reachable[i]) continue;
            if (startsTag(i)) return true;
            if (i == n) break;
            if (text::isUnicodeWhiteSpace(text_[i])) reachable[i + 1] = true;
            for (const std::u32string_view opener :
                 {std::u32string_view(U"<?xml"), std::u32string_view(U"<!doctype")}) {
                if (!hasCaseless(i, opener)) continue;
                const std::size_t close = nextClose[i + opener.size()];
                if (close < n) reachable[close + 1] = true;
            }
            if (hasCaseless(i, U"<!--")) earliestComment = std::min(earliestComment, i);
        }
        return false;
    }

private:
    // For each position, the first ">" at or after it; the length for none.
    std::vector<std::size_t> positionsOfNextGreaterThan() const {
        const std::size_t n = text_.size();
        std::vector<std::size_t> next(n + 1, n);
        for (std::size_t i = n; i-- > 0;) next[i] = text_[i] == U'>' ? i : next[i + 1];
        return next;
    }

    bool hasCaseless(std::size_t at, std::u32string_view lowerAscii) const {
        if (text_.size() - at < lowerAscii.size()) return false;
        for (std::size_t k = 0; k < lowerAscii.size(); ++k) {
            if (folded(text_[at + k]) != lowerAscii[k]) return false;
        }
        return true;
    }

    // "-->" ends right before `end`, beginning at least four characters
    // after a comment that can open.
    bool closesComment(std::size_t end, std::size_t earliestComment) const {
        if (end < 3 || !hasCaseless(end - 3, U"-->")) return false;
        return earliestComment < text_.size() && end - 3 >= earliestComment + 4;
    }

    bool startsTag(std::size_t at) const {
        if (!hasCaseless(at, U"<svg") || text_.size() - at < 5) return false;
        const char32_t after = text_[at + 4];
        return after == U'>' || after == U'/' || text::isUnicodeWhiteSpace(after);
    }

    std::u32string text_;
};

}  // namespace

std::optional<std::string> magicImageMime(Bytes bytes) {
    if (hasAt(bytes, 0, "\x89PNG")) return "image/png";
    if (hasAt(bytes, 0, "GIF")) return "image/gif";
    if (hasAt(bytes, 0, "\xFF\xD8\xFF")) return "image/jpeg";
    if (bytes.size() >= 13 && hasAt(bytes, 0, "RIFF") && hasAt(bytes, 8, "WEBP")) return "image/webp";
    if (bytes.size() >= 13 && hasAt(bytes, 4, "ftyp")) return "image/heic";
    return std::nullopt;
}

bool looksLikeSVG(Bytes bytes) {
    return SvgPrologue(decoded(bytes.first(std::min(bytes.size(), kSvgPrologueBytes)))).opensDrawing();
}

}  // namespace vevu::ShareIngest
