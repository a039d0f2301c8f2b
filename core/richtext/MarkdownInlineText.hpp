// One run of inline Markdown (a paragraph line, a heading, a list item, a
// table cell) prepared for the inline rules: the text as Unicode scalars,
// which is what those rules count in, its UTF-16 form, which is what the
// regular expressions see, and tables of "next position holding ..." so that
// every search from a marker answers in constant time. Without the tables a
// line full of unclosed markers would be rescanned once per marker.
//
// The inline rules work on nested ranges of one text (the inside of a bold
// span is a range of the line it sits in), so every search takes the end of
// the range it may look at and behaves as if the text ended there.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::RichMarkdown {

class InlineText {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit InlineText(std::u16string_view utf16);
    explicit InlineText(std::u32string_view scalars);
    InlineText(const InlineText&) = delete;
    InlineText& operator=(const InlineText&) = delete;
    ~InlineText();

    [[nodiscard]] std::size_t size() const { return scalars_.size(); }
    [[nodiscard]] char32_t operator[](std::size_t i) const { return scalars_[i]; }
    // The scalars [begin, end) as UTF-8.
    [[nodiscard]] std::string utf8(std::size_t begin, std::size_t end) const;

    // The first "**" lying wholly in [from, end); npos when there is none.
    [[nodiscard]] std::size_t findDoubleStar(std::size_t from, std::size_t end) const;
    // The first backtick in [from, end); npos when there is none.
    [[nodiscard]] std::size_t findBacktick(std::size_t from, std::size_t end) const;
    // The first of "[", "\", "`", "~", "*" in [from, end); `end` when there is
    // none.
    [[nodiscard]] std::size_t findSpecial(std::size_t from, std::size_t end) const;
    // The first k in [from, end) holding a "*" that is not preceded by U+0020
    // and not followed by another "*" before `end`; npos when there is none.
    // `from` must be at least 1.
    [[nodiscard]] std::size_t findItalicCloser(std::size_t from, std::size_t end) const;

    struct Link {
        std::size_t labelBegin = 0;
        std::size_t labelEnd = 0;
        std::size_t end = 0;  // one past the closing ")"
        std::string href;
    };
    // The web link "[label](http(s)://address)" starting exactly at `at` and
    // ending before `end`, as the link pattern reads it.
    [[nodiscard]] std::optional<Link> linkAt(std::size_t at, std::size_t end) const;

private:
    struct Next {
        std::size_t special;
        std::size_t doubleStar;
        std::size_t backtick;
        std::size_t italicCloser;
        std::size_t closeBracket;
        std::size_t linkStop;  // ")" or white space: where an address ends
    };

    // The lists of one prepared text. The thread keeps those of the last
    // text it let go and the next text takes them over, so a document's
    // thousands of runs reuse their room rather than each allocate four
    // lists; a text so long that keeping its room would cost is let go.
    struct Lists {
        std::u32string scalars;
        std::u16string utf16;
        std::vector<std::size_t> offsets;  // UTF-16 offset of each scalar, and of the end
        std::unique_ptr<Next[]> next;      // one per scalar, and one for the end
        std::size_t nextRoom = 0;
    };
    static constexpr std::size_t kKeptRoom = 4096;
    static Lists& keptLists();
    static Lists takeKeptLists();

    void buildTables();
    [[nodiscard]] bool hasSchemeAt(std::size_t at, std::size_t end, std::size_t& after) const;

    Lists lists_;
    std::u32string& scalars_ = lists_.scalars;
    std::u16string& utf16_ = lists_.utf16;
    std::vector<std::size_t>& offsets_ = lists_.offsets;
    std::unique_ptr<Next[]>& next_ = lists_.next;
};

}  // namespace vevu::RichMarkdown
