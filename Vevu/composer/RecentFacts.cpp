/*
 * Turns a thought, the catalog and a moment into the strings and values that the recent rows and
 * the detail show. The functions keep no state: each works from its arguments and returns a new
 * value. Lines made of several facts are gathered as a list of parts and joined at the end, so an
 * absent fact leaves no stray separator.
 */
#include "Vevu/composer/RecentFacts.hpp"

#include <algorithm>
#include <unordered_set>

#include "catalog/RecentVevus.hpp"
#include "platform/time/DateFormat.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::RecentFacts {

namespace {

constexpr std::string_view separator = " \u00B7 ";

// The separator goes in only once something is written, so an empty first part adds none: {"",
// "a"} gives "a".
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += between;
        out += part;
    }
    return out;
}

// The catalog's members whose id is among the wanted ones, in the
// catalog's order.
template <class Member>
std::vector<Member> membersNamed(const std::vector<Member>& catalog, const std::vector<std::string>& ids) {
    // The catalog is walked once against a set of the ids, so an id named twice doesn't repeat its
    // member: ids {b, a, b} over a catalog of a, b, c give a, b.
    const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
    std::vector<Member> out;
    std::copy_if(catalog.begin(), catalog.end(), std::back_inserter(out),
                 [&](const Member& member) { return wanted.contains(member.id); });
    return out;
}

// Compares with the raw title, not the shown one, so an untitled thought keeps whatever text it
// has.
std::optional<std::string> shownUnlessRepeating(std::string text, const Note& note) {
    if (text.empty() || text == note.title) return std::nullopt;
    return text;
}

}  // namespace

std::string shownTitle(const Note& note) { return note.title.empty() ? std::string(untitledText) : note.title; }

bool isPinned(const Note& note) { return note.pinned.value_or(false); }

std::optional<Brain> brainOf(const Note& note, const std::vector<Brain>& brains) {
    const auto found = std::find_if(brains.begin(), brains.end(), [&](const Brain& b) { return b.id == note.brainId; });
    if (found == brains.end()) return std::nullopt;
    return *found;
}

std::vector<Tag> tagsOf(const Note& note, const std::vector<Tag>& tags) { return membersNamed(tags, note.tagIds); }

std::vector<MentionPerson> peopleOf(const Note& note, const std::vector<MentionPerson>& people) {
    return membersNamed(people, note.personIds);
}

std::optional<std::string> rowPreview(const Note& note) {
    return shownUnlessRepeating(RecentVevus::preview(note.title, note.plainText, rowPreviewLimit), note);
}

std::optional<std::string> detailText(const Note& note) {
    return shownUnlessRepeating(RecentVevus::preview(note.title, note.plainText), note);
}

std::string age(const Note& note, const CardMoment& moment) {
    return RecentVevus::relativeTime(note.createdAt, moment.now, moment.calendar.localeId(), moment.calendar);
}

std::string monthAndDay(double ms, const time::Calendar& calendar) {
    return time::formatSkeleton(ms, "MMMd", calendar);
}

std::string datedLine(const Note& note, const CardMoment& moment) {
    std::vector<std::string> parts{age(note, moment)};
    if (note.datedAt) parts.push_back("dated " + monthAndDay(*note.datedAt, moment.calendar));
    if (isPinned(note)) parts.emplace_back("pinned");
    return joined(parts, separator);
}

// The age is handed in rather than worked out again, so that the label and the row agree. The
// preview is the row's shortened one, but the tags go beyond the three the row draws.
std::string rowAccessibleLabel(const Note& note, const std::optional<Brain>& brain, const std::vector<Tag>& tags,
                               const std::optional<std::string>& attachmentsLabel, const std::string& age) {
    std::vector<std::string> parts{shownTitle(note)};
    if (isPinned(note)) parts.emplace_back("Pinned");
    if (const auto preview = rowPreview(note)) parts.push_back(*preview);
    if (brain) parts.push_back("Brain " + brain->name);
    for (const Tag& tag : tags) parts.push_back("Tag " + tag.name);
    if (attachmentsLabel) parts.push_back(*attachmentsLabel);
    parts.push_back(age);
    return joined(parts, ", ");
}

std::string attachmentTitle(const AttachmentSummary& item) {
    // The length is tested for presence, not value, so a recording of 0 ms still takes this
    // branch; one without a length falls through to its name and size.
    if (item.kind == AttachmentKind::audio && item.durationMs) {
        return "Recording" + std::string(separator) + AttachmentRules::formatDuration(*item.durationMs);
    }
    return item.filename + std::string(separator) + AttachmentRules::formatBytes(item.size);
}

}  // namespace vevu::RecentFacts
