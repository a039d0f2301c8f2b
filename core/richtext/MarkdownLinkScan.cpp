#include "richtext/MarkdownLinkScan.hpp"

namespace vevu::RichMarkdown {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// A label cannot hold "]", so every "[" before the same "]" shares that "]"
// and what follows it: for one "]" only the earliest "[" since the previous
// "]" needs looking at, as it has the longest, and so any, label.
bool startsWebAddress(std::u16string_view rest) {
    return rest.starts_with(u"(http://") || rest.starts_with(u"(https://");
}

}  // namespace

bool containsLinkHint(std::u16string_view text) {
    std::size_t open = npos;  // earliest "[" since the last "]"
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'[') {
            if (open == npos) open = i;
        } else if (text[i] == u']') {
            if (open != npos && open + 2 <= i && startsWebAddress(text.substr(i + 1))) return true;
            open = npos;
        }
    }
    return false;
}

std::u16string replacingLinksByLabels(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t paren = 0;  // the first ")" at or after the last place asked about
    const auto firstParenFrom = [&](std::size_t from) {
        if (paren != npos && paren < from) paren = text.find(u')', from);
        return paren;
    };
    paren = text.find(u')');
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t close = text.find(u']', i + 1);
        if (close == npos) break;
        const std::size_t end = close + 1 < text.size() && text[close + 1] == u'(' ? firstParenFrom(close + 2) : npos;
        if (close >= i + 2 && end != npos && end >= close + 3) {
            out.append(text.substr(i + 1, close - i - 1));
            i = end + 1;
        } else {
            // Every "[" up to this "]" fails the same way.
            out.append(text.substr(i, close - i));
            i = close;
        }
    }
    if (i < text.size()) out.append(text.substr(i));
    return out;
}

}  // namespace vevu::RichMarkdown
