#include "parsing/ReminderCopy.hpp"

#include "parsing/Actionable.hpp"
#include "parsing/WhenParser.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Clock.hpp"

namespace vevu::ReminderCopy {

namespace {

using text::Regex;
using text::RegexOption;

// Only the straight apostrophe counts in "don't": that is what the phrase
// was always matched with.
const text::StaticRegex triggerWords(R"(^(please\s+)?(remind me to|don't forget to|do not forget to)\s+)",
                                     RegexOption::caseInsensitive);

const text::StaticRegex leadingTo(R"(^to\s+)", RegexOption::caseInsensitive);

// The text without trailing full stops and exclamation marks. A mark that
// carries a combining character is part of another character and stays.
std::string withoutClosingMarks(std::string text) {
    for (;;) {
        const std::string last = text::lastGrapheme(text);
        if (last != "." && last != "!") return text;
        text.resize(text.size() - last.size());
    }
}

std::string lowercasingFirstCharacter(const std::string& text) {
    const std::string first = text::firstGrapheme(text);
    return text::lowercased(first) + text.substr(first.size());
}

}  // namespace

std::string subject(std::string_view from, std::optional<double> now, const std::optional<time::Calendar>& calendar) {
    // Not value_or: its argument would read the clock and build the current
    // calendar on every call, given or not.
    const double at = now ? *now : time::nowMs();
    const time::Calendar readIn = calendar ? *calendar : time::Calendar::current();
    const std::optional<ParsedWhen> phrase = WhenParser::parse(from, at, WhenParser::defaultHour, readIn);

    std::string action = Actionable::firstLine(phrase ? std::string_view(phrase->remainder) : from);
    action = triggerWords.replaceFirst(action, "");
    action = leadingTo.replaceFirst(action, "");
    action = text::trimSpacesAndLineEnds(withoutClosingMarks(std::move(action)));
    // Trigger words or punctuation alone are still what the user wrote.
    if (action.empty()) action = Actionable::firstLine(from);
    return action.empty() ? action : lowercasingFirstCharacter(action);
}

const text::StaticRegex alreadyWorded(R"(^don't forget to\b)", RegexOption::caseInsensitive);

const text::StaticRegex leadingWords(R"(^don't forget to)", RegexOption::caseInsensitive);

std::string make(std::string_view from, std::optional<double> now, const std::optional<time::Calendar>& calendar) {
    const std::string action = subject(from, now, calendar);
    if (alreadyWorded.matches(std::string_view(action))) {
        return leadingWords.replaceFirst(action, "Don't forget to");
    }
    return "Don't forget to " + action;
}

std::string defaultChannel(NoteSource source) {
    switch (source) {
        case NoteSource::sms: return "sms";
        case NoteSource::api: return "api";
        case NoteSource::mobile: return "push";
        case NoteSource::web:
        case NoteSource::email:
        case NoteSource::extensionSource:
        case NoteSource::pocket:
        case NoteSource::mcp: break;
    }
    return "email";
}

}  // namespace vevu::ReminderCopy
