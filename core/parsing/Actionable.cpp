#include "parsing/Actionable.hpp"

#include "platform/text/Graphemes.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::Actionable {

namespace {

using text::Regex;
using text::RegexOption;

constexpr std::size_t kMaxActionableLength = 160;
constexpr std::size_t kMaxTodoTitleLength = 140;

// The offset of the first line feed that is a character of its own (not the
// second half of CR LF), or npos.
std::size_t firstLineBreak(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In "a\r\nb\nc" the line feed at 2 is passed over and 4 is returned. The CR LF inside the
        // line later becomes a space, giving "a b".
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) return i;
    }
    return std::u16string_view::npos;
}

const text::StaticRegex whiteSpaceRuns(R"(\s+)");

std::u16string firstLineUtf16(std::string_view text) {
    const std::u16string trimmed = text::trimSpacesAndLineEnds(text::toUtf16(text));
    // Trimmed before the cut, so line ends at the start do not produce an empty first line.
    // Without a break, npos takes the whole text.
    const std::u16string_view line = std::u16string_view(trimmed).substr(0, firstLineBreak(trimmed));
    return text::trimSpacesAndLineEnds(whiteSpaceRuns.replaceAll(line, u" "));
}

bool startsQuoted(std::string_view line) {
    const std::string first = text::firstGrapheme(line);
    return first == "\u201C" || first == "\"" || first == "\u00AB";
}

// Matches only at the start of the line, and the closing \b keeps "bookkeeping" from counting as
// "book".
const text::StaticRegex verbPattern(
    R"(^(call|email|text|buy|send|schedule|book|write|review|pay|fix|follow(?:\s+up)?|remind|pick\s+up|check)"
    R"(|draft|update|finish|cancel|meet|ask|order|submit|file|clean|pack|print|renew|rsvp|invite|message|chat)"
    R"(|talk|look at|look into)\b)",
    RegexOption::caseInsensitive);

const text::StaticRegex phrasePattern(R"(\b(need to|have to|has to|don't forget|do not forget|remind me|to-?do)\b)",
                                      RegexOption::caseInsensitive);

}  // namespace

std::string firstLine(std::string_view text) { return text::toUtf8(firstLineUtf16(text)); }

bool looksActionable(std::string_view text) {
    const std::u16string line16 = firstLineUtf16(text);
    if (line16.empty()) return false;
    if (text::graphemeCount(std::u16string_view(line16)) > kMaxActionableLength) return false;
    const std::string line = text::toUtf8(line16);
    // A quotation or a question is never a todo, whatever verb it starts with.
    if (startsQuoted(line) || text::lastGrapheme(line) == "?") return false;
    return verbPattern.matches(std::u16string_view(line16)) || phrasePattern.matches(std::u16string_view(line16));
}

const text::StaticRegex todoPrefix(R"(^(to-?do)[:\s]+)", RegexOption::caseInsensitive);

std::string todoTitle(std::string_view from) {
    const std::u16string title = todoPrefix.replaceFirst(firstLineUtf16(from), u"");
    // Cut after the prefix is gone, so the 140 graphemes are all title.
    return text::toUtf8(text::graphemePrefix(std::u16string_view(title), kMaxTodoTitleLength));
}

}  // namespace vevu::Actionable
