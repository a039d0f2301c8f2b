/*
 * Writes the card's strings from the values and the moment it is given, keeping no state and
 * reading no clock. accessibilityText collects its parts in reading order and ends with the line
 * from when(), so the spoken date has the same wording as the shown one.
 */
#include "kit/ThoughtCardText.hpp"

#include "platform/text/Case.hpp"
#include "platform/time/RelativeDate.hpp"

namespace vevu {

namespace {

// Only these two go unnamed; a source added to the enum later would be named until it is listed
// here.
bool namesItsSource(NoteSource source) { return source != NoteSource::web && source != NoteSource::mobile; }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        // Compares addresses, not texts, so a part that repeats the first still gets its
        // separator: "Tag a" twice gives "Tag a, Tag a". An empty list never reaches front().
        if (&part != &parts.front()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

std::string ThoughtCardText::when(const Note& note, const CardMoment& moment) {
    std::string line =
        time::relativeDate(note.createdAt, moment.now, time::RelativeUnits::abbreviated, moment.calendar);
    if (!namesItsSource(note.source)) return line;
    // A date the calendar cannot write leaves the source alone on the line.
    if (!line.empty()) line += " \u00B7 ";
    // With no date before it, the source stands here without the dot.
    line += feedLabel(note.source);
    return line;
}

std::string ThoughtCardText::accessibilityText(const Note& note, bool pinned, const std::optional<Brain>& brain,
                                               const std::vector<Tag>& tags, const std::vector<CardPerson>& people,
                                               const std::vector<FileSummary>& files,
                                               const std::optional<ThoughtTodoCount>& todos, const CardMoment& moment) {
    // The title goes in unchecked, so the list is never empty; an empty title makes the result
    // begin with ", ".
    std::vector<std::string> parts{note.title};
    if (pinned) parts.emplace_back("Pinned");
    if (std::string preview = StreamFeed::preview(note); !preview.empty()) parts.push_back(std::move(preview));
    for (const FileSummary& file : files) parts.push_back("Has " + text::lowercased(file.label));
    if (brain) parts.push_back("Brain " + brain->name);
    for (const Tag& tag : tags) parts.push_back("Tag " + tag.name);
    for (const CardPerson& person : people) parts.push_back("Person " + person.name);
    if (todos) {
        // A count without a label adds no part, which avoids an empty stretch between two commas.
        if (std::optional<std::string> label = todos->label(moment.calendar)) parts.push_back(std::move(*label));
    }
    parts.push_back(when(note, moment));
    return joined(parts, ", ");
}

}  // namespace vevu
