// The awaits of a capture: one for each await line, titled with what is
// waited for, on the people the line names, to be checked on by its date or
// by the user's default.
#include <algorithm>

#include "engine/CaptureBuildSteps.hpp"
#include "engine/CaptureDays.hpp"
#include "model/VevuIds.hpp"
#include "parsing/Actionable.hpp"
#include "parsing/WhenParser.hpp"
#include "planning/Awaits.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::CaptureEngine::detail {

namespace {

using text::Regex;

// Splits at Unicode white space, decoding to code points first so that a space of several bytes
// counts as one character. Runs of spaces yield no empty words: "a  b " gives "a" and "b".
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::u32string word;
    for (const char32_t c : text::toUtf32(text)) {
        if (!text::isUnicodeWhiteSpace(c)) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(text::toUtf8(word));
            word.clear();
        }
    }
    // The last word has no space after it to push it, so it is added here.
    if (!word.empty()) words.push_back(text::toUtf8(word));
    return words;
}

// The whole word has to match apart from case: for the tag "work", "#Work" is a tag word and
// "#work," is not.
bool isTagWord(const std::string& word, const std::vector<std::string>& tagNames) {
    return std::any_of(tagNames.begin(), tagNames.end(),
                       [&](const std::string& tag) { return text::equalsIgnoringCase(word, "#" + tag); });
}

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at every position and the loop would not end.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The "@" counts only at the start or after white space, so "a@b" stays whole; $1 puts that space
// back when the "@" is dropped.
const text::StaticRegex mention(R"((^|\s)@([\p{L}\p{N}_-]+))");

// A run of joiners becomes one space, so "jane--doe" reads as "jane doe".
const text::StaticRegex joiners(R"([-_]+)");

// The line as a title: "@" dropped from people, tag words dropped, and
// "jane-doe" read as "jane doe".
std::string awaitText(std::string text, const ParsedCapture& line) {
    text = mention.replaceAll(text, "$1$2");

    // Joining with single spaces also flattens tabs and repeated spaces in the title.
    std::string kept;
    for (const std::string& word : wordsOf(text)) {
        if (isTagWord(word, line.tagNames)) continue;
        if (!kept.empty()) kept += ' ';
        kept += word;
    }
    for (const std::string& name : line.personNames) {
        // Only names the line mentions are respaced, so a word such as "follow-up" keeps its
        // hyphen unless it is itself one of the names.
        if (name.find_first_of("-_") == std::string::npos) continue;
        kept = replacingAll(std::move(kept), name, joiners.replaceAll(name, " "));
    }
    return kept;
}

// Picks the first source that applies: the phrase, the day marker, then the user's default. A
// phrase with a clock time stands as it is; one that gives only a day is moved to the reminder
// hour, so a bare day with hour 9 is checked on at 9:00.
std::optional<double> checkOnAt(const CaptureFrame& frame, const ParsedCapture& line,
                                const std::optional<ParsedWhen>& phrase,
                                const std::optional<SnapshotSettings>& settings, double stamp) {
    if (phrase) {
        return phrase->dateOnly ? CaptureEngine::dueOnDay(phrase->at, frame.hour, frame.calendar) : phrase->at;
    }
    if (line.datedAt) return CaptureEngine::dueOnDay(*line.datedAt, frame.hour, frame.calendar);
    return Awaits::defaultCheckOnAt(settings, stamp, frame.hour, frame.calendar);
}

}  // namespace

std::vector<Todo> lineAwaits(const CaptureFrame& frame, std::span<const ParsedCapture> lines,
                             const std::optional<SnapshotSettings>& settings, std::size_t furtherTodos,
                             PersonMentions::Resolver& people) {
    std::vector<Todo> awaits;
    for (const ParsedCapture& line : lines) {
        if (!line.explicitAwait) continue;
        const double stamp = frame.now + static_cast<double>(furtherTodos + awaits.size() + 1);
        const std::optional<ParsedWhen> phrase = WhenParser::parse(line.text, frame.now, frame.hour, frame.calendar);
        // The remainder is used so that the words of the date do not stay in the title.
        std::string title = Actionable::todoTitle(awaitText(phrase ? phrase->remainder : line.text, line));
        // Leaving before people.resolve means that a line without a title creates no person
        // either.
        if (title.empty()) continue;

        const std::optional<double> checkOn = checkOnAt(frame, line, phrase, settings, stamp);
        std::optional<std::vector<std::string>> personIds;
        // For another marker, or a line that names nobody, the ids stay absent rather than
        // becoming an empty list.
        if (*line.explicitAwait == AwaitMarker::waiting && !line.personNames.empty()) {
            personIds = people.resolve(line.personNames);
        }

        Todo todo;
        todo.id = VevuIds::newId("todo");
        todo.title = std::move(title);
        todo.noteId = frame.noteId;
        todo.brainId = frame.brainId;
        todo.status = TodoStatus::open();
        todo.createdAt = stamp;
        todo.updatedAt = stamp;
        const WaitOnInput input(std::move(personIds), std::nullopt, std::nullopt, checkOn);
        awaits.push_back(Awaits::start(std::move(todo), input, stamp));
    }
    return awaits;
}

}  // namespace vevu::CaptureEngine::detail
