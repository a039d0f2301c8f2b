#include "richtext/RichMarkdownInline.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "model/JSONValue.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/OneMemberObject.hpp"

namespace vevu::RichMarkdown {

namespace {

JSONValue markOfType(std::string_view type) { return oneMemberObject("type", JSONValue(type)); }

// The marks without attributes, made once.
const JSONValue& boldMark() {
    static const JSONValue mark = markOfType("bold");
    return mark;
}
const JSONValue& italicMark() {
    static const JSONValue mark = markOfType("italic");
    return mark;
}
const JSONValue& strikeMark() {
    static const JSONValue mark = markOfType("strike");
    return mark;
}
const JSONValue& codeMark() {
    static const JSONValue mark = markOfType("code");
    return mark;
}

JSONValue linkMark(std::string href) {
    JSONObject mark;
    mark.reserve(2);
    mark.append("type", JSONValue("link"));
    mark.append("attrs", oneMemberObject("href", JSONValue(std::move(href))));
    return JSONValue(std::move(mark));
}

// The list a run's nodes are collected in, kept by the thread from one run
// to the next: its room stays, so the nodes are written into memory already
// in the cache and then moved once into a list of their exact number, rather
// than moved again at every growth of a fresh list. A list grown by an
// unusually long run is let go, so the thread never keeps much.
constexpr std::size_t kKeptCollectingRoom = 4096;
thread_local std::vector<TipTapNode> collectingList;

bool hasText(const TipTapNode& node) { return node.text && !node.text->empty(); }

// One call of the inline rules per nested span; every call appends to the
// same output so that a span's mark can be added to exactly the nodes its
// inner call produced.
class InlineParser {
public:
    explicit InlineParser(const InlineText& text) : s_(text) {}

    std::vector<TipTapNode> run(std::size_t begin, std::size_t end) {
        // Taken rather than used in place: a run started while this one
        // holds the list would start from an empty list of its own.
        out_ = std::move(collectingList);
        out_.clear();
        parse(begin, end, 0);
        std::vector<TipTapNode> nodes;
        nodes.reserve(static_cast<std::size_t>(std::count_if(out_.begin(), out_.end(), hasText)));
        for (TipTapNode& node : out_) {
            if (hasText(node)) nodes.push_back(std::move(node));
        }
        out_.clear();
        if (out_.capacity() <= kKeptCollectingRoom) collectingList = std::move(out_);
        return nodes;
    }

private:
    void parse(std::size_t begin, std::size_t end, std::size_t depth) {
        const bool nest = depth < kMaxInlineNesting;
        bool strikeDisabled = false;
        std::size_t i = begin;
        while (i < end) {
            const char32_t c = s_[i];
            const bool hasNext = i + 1 < end;
            if (c == U'*' && hasNext && s_[i + 1] == U'*') {
                // Two asterisks without a closer are never read as italic.
                if (nest && bold(i, end, depth)) continue;
            } else if (c == U'*' && hasNext && s_[i + 1] != U' ') {
                if (nest && italic(i, end, depth)) continue;
            } else if (c == U'\\' && hasNext) {
                out_.emplace_back("text", s_.utf8(i + 1, i + 2));
                i += 2;
                continue;
            } else if (c == U'~' && !strikeDisabled && i + 2 < end && s_[i + 1] == U'~' && !isSpaceOrTab(s_[i + 2])) {
                // A failed search is never repeated in this call, so a line of
                // many unclosed "~~" stays linear.
                if (nest) {
                    if (strike(i, end, depth)) continue;
                    strikeDisabled = true;
                }
            } else if (c == U'[') {
                if (nest && link(i, end, depth)) continue;
            } else if (c == U'`') {
                if (code(i, end)) continue;
            }
            plainRun(i, end);
        }
    }

    bool bold(std::size_t& i, std::size_t end, std::size_t depth) {
        const std::size_t j = s_.findDoubleStar(i + 2, end);
        if (j == InlineText::npos || j <= i + 2) return false;
        marked(i + 2, j, depth, boldMark());
        i = j + 2;
        return true;
    }

    bool italic(std::size_t& i, std::size_t end, std::size_t depth) {
        const std::size_t k = s_.findItalicCloser(i + 1, end);
        if (k == InlineText::npos || k <= i + 1) return false;
        marked(i + 1, k, depth, italicMark());
        i = k + 1;
        return true;
    }

    bool strike(std::size_t& i, std::size_t end, std::size_t depth) {
        const std::optional<std::size_t> j = strikeEnd(s_, i, end);
        if (!j) return false;
        marked(i + 2, *j, depth, strikeMark());
        i = *j + 2;
        return true;
    }

    bool link(std::size_t& i, std::size_t end, std::size_t depth) {
        std::optional<InlineText::Link> found = s_.linkAt(i, end);
        if (!found) return false;
        marked(found->labelBegin, found->labelEnd, depth, linkMark(std::move(found->href)));
        i = found->end;
        return true;
    }

    // Nothing inside a code span is read as Markdown.
    bool code(std::size_t& i, std::size_t end) {
        const std::size_t j = s_.findBacktick(i + 1, end);
        if (j == InlineText::npos || j <= i + 1) return false;
        out_.emplace_back("text", s_.utf8(i + 1, j), std::nullopt, std::nullopt, JSONArray{codeMark()});
        i = j + 1;
        return true;
    }

    // Text up to the next scalar that could start a span.
    void plainRun(std::size_t& i, std::size_t end) {
        const std::size_t stop = s_.findSpecial(i + 1, end);
        out_.emplace_back("text", s_.utf8(i, stop));
        i = stop;
    }

    void marked(std::size_t begin, std::size_t end, std::size_t depth, const JSONValue& mark) {
        const std::size_t first = out_.size();
        parse(begin, end, depth + 1);
        for (std::size_t k = first; k < out_.size(); ++k) {
            if (!out_[k].marks) out_[k].marks.emplace();
            out_[k].marks->push_back(mark);
        }
    }

    const InlineText& s_;
    std::vector<TipTapNode> out_;
};

}  // namespace

std::vector<TipTapNode> inlineNodes(const InlineText& text, std::size_t begin, std::size_t end) {
    end = std::min(end, text.size());
    return InlineParser(text).run(std::min(begin, end), end);
}

std::vector<TipTapNode> inlineNodes(std::u16string_view text) {
    // Text holding none of the characters a span starts with is one plain
    // run, as the rules would read it.
    if (text.find_first_of(u"[\\`~*") == std::u16string_view::npos) {
        std::vector<TipTapNode> nodes;
        if (!text.empty()) nodes.emplace_back("text", text::toUtf8(text));
        return nodes;
    }
    const InlineText prepared(text);
    return inlineNodes(prepared, 0, prepared.size());
}

std::vector<TipTapNode> inlineNodes(std::string_view text) { return inlineNodes(text::toUtf16(text)); }

std::optional<std::size_t> italicEnd(std::u32string_view scalars, std::size_t from) {
    const InlineText text(scalars);
    const std::size_t k = text.findItalicCloser(from, text.size());
    if (k == InlineText::npos) return std::nullopt;
    return k;
}

std::optional<std::size_t> strikeEnd(const InlineText& s, std::size_t opener, std::size_t end) {
    end = std::min(end, s.size());
    if (opener >= end || end - opener < 3) return std::nullopt;
    if (s[opener] != U'~' || s[opener + 1] != U'~' || isSpaceOrTab(s[opener + 2])) return std::nullopt;
    std::size_t j = opener + 2;
    while (j < end) {
        const char32_t c = s[j];
        if (c == U'[') {
            const std::optional<InlineText::Link> link = s.linkAt(j, end);
            j = link ? link->end : j + 1;
        } else if (c == U'`') {
            const std::size_t m = s.findBacktick(j + 1, end);
            j = m != InlineText::npos && m > j + 1 ? m + 1 : j + 1;
        } else if (c == U'\\') {
            j += 2;
        } else if (j > opener + 2 && c == U'~' && j + 1 < end && s[j + 1] == U'~' && !isSpaceOrTab(s[j - 1])) {
            return j;
        } else {
            ++j;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> strikeEnd(std::u32string_view scalars, std::size_t opener) {
    const InlineText text(scalars);
    return strikeEnd(text, opener, text.size());
}

}  // namespace vevu::RichMarkdown
