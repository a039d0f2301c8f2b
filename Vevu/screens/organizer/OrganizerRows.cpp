/*
 * Turns the model's lists into finished rows through functions that share no state.
 * organizerCounts goes over the notes first; its result and the brain roles are passed to
 * organizerRows, which builds each tree with treeOf. There the forest supplies order, depth and
 * path, and a callback fills in what differs between brains and tags. Each row holds its own copy
 * of its brain or tag, so it stays usable after the lists change. The remaining functions derive
 * texts, the indent and the nesting rule from such values.
 */
#include "Vevu/screens/organizer/OrganizerRows.hpp"

#include <algorithm>
#include <functional>
#include <limits>

#include "planning/Nesting.hpp"
#include "platform/text/Case.hpp"

namespace vevu {
namespace {

// Past this many tags on one note, repeats are found through a set rather
// than by comparing each tag with those before it.
constexpr std::size_t fewTags = 16;

// An id without an entry was used by no counted note and reads as 0.
[[nodiscard]] std::size_t countOf(const IdMap<std::size_t>& counts, std::string_view id) {
    const std::size_t* found = findId(counts, id);
    return found == nullptr ? 0 : *found;
}

// Counts a tag only at its first place in the list. For a, b, a the search for the last one stops
// at the first, so a gets 1 and not 2. Comparing pairs needs no extra storage but grows with the
// square of the list, hence the set from 17 tags on.
void countTagsOnce(IdMap<std::size_t>& counts, const std::vector<std::string>& tagIds) {
    if (tagIds.size() > fewTags) {
        IdSet seen;
        for (const std::string& id : tagIds) {
            if (seen.add(id)) ++entryForId(counts, id);
        }
        return;
    }
    for (auto tag = tagIds.begin(); tag != tagIds.end(); ++tag) {
        if (std::find(tagIds.begin(), tag, *tag) == tag) ++entryForId(counts, *tag);
    }
}

[[nodiscard]] bool isNamedInbox(const std::string& name) { return text::caseFolded(name) == text::caseFolded("Inbox"); }

// The names from the top down to the item with the id, joined.
[[nodiscard]] std::string pathOf(const Nesting::Forest& forest, const std::vector<std::string_view>& names,
                                 std::string_view id, std::string_view separator) {
    // The path holds positions in the item list the forest was built from, so `names` must keep
    // that list's order.
    std::string label;
    for (const std::size_t step : forest.path(id)) {
        if (!label.empty()) label += separator;
        label += names[step];
    }
    return label;
}

template <class T>
std::vector<OrganizerRow> treeOf(const std::vector<T>& items, std::string_view separator,
                                 const std::function<void(OrganizerRow&, const T&)>& fill) {
    const Nesting::Forest forest(items);
    // Views into the items' own names; they are used only during this call, while the items are
    // alive.
    std::vector<std::string_view> names;
    names.reserve(items.size());
    for (const T& item : items) names.emplace_back(item.name);
    std::vector<OrganizerRow> rows;
    rows.reserve(items.size());
    for (const auto& [position, depth] : forest.rows()) {
        const T& item = items[position];
        OrganizerRow row;
        row.depth = depth;
        // Can differ from the listed depth: an item the walk cannot reach is listed at depth 0
        // although its parent ids may still lead to ancestors.
        row.menuDepth = forest.depth(item.id);
        row.pathLabel = pathOf(forest, names, item.id, separator);
        fill(row, item);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Returns a reference, so the row has to outlive its use. The static empty string gives a row of
// neither kind something lasting to refer to.
const std::string& OrganizerRow::id() const {
    static const std::string none;
    return brain ? brain->id : tag ? tag->id : none;
}

const std::string& OrganizerRow::name() const {
    static const std::string none;
    return brain ? brain->name : tag ? tag->name : none;
}

std::size_t OrganizerCounts::ofBrain(std::string_view id) const { return countOf(brains, id); }
std::size_t OrganizerCounts::ofTag(std::string_view id) const { return countOf(tags, id); }

OrganizerCounts organizerCounts(const std::vector<Note>& notes) {
    OrganizerCounts counts;
    for (const Note& note : notes) {
        // A skipped note counts for neither its brain nor its tags.
        if (!note.showsInFeed()) continue;
        ++entryForId(counts.brains, note.brainId);
        countTagsOnce(counts.tags, note.tagIds);
    }
    return counts;
}

// The checks are independent, so a brain can have several badges. An inbox called "Mail" that is
// also the default gets "Inbox" and "Default"; called "INBOX", it gets "Default" alone.
std::vector<std::string> brainBadges(const Brain& brain, const OrganizerBrainRoles& roles) {
    std::vector<std::string> badges;
    if (brain.id == roles.inboxId && !isNamedInbox(brain.name)) badges.emplace_back("Inbox");
    if (brain.id == roles.defaultId) badges.emplace_back("Default");
    if (brain.sharedId) badges.emplace_back("Shared");
    if (brain.archivedAt) badges.emplace_back("Archived");
    return badges;
}

OrganizerRows organizerRows(const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                            const OrganizerCounts& counts, const OrganizerBrainRoles& roles) {
    OrganizerRows rows;
    rows.brains = treeOf<Brain>(brains, " / ", [&](OrganizerRow& row, const Brain& brain) {
        row.kind = OrganizerRow::Kind::brain;
        // The prefix keeps a brain and a tag with the same id apart.
        row.key = "brain:" + brain.id;
        row.brain = brain;
        row.badges = brainBadges(brain, roles);
        row.shared = brain.sharedId.has_value();
        row.count = counts.ofBrain(brain.id);
    });
    rows.tags = treeOf<Tag>(tags, "/", [&](OrganizerRow& row, const Tag& tag) {
        row.kind = OrganizerRow::Kind::tag;
        row.key = "tag:" + tag.id;
        row.tag = tag;
        if (tag.sharedId) row.badges.emplace_back("Shared");
        row.shared = tag.sharedId.has_value();
        row.count = counts.ofTag(tag.id);
    });
    return rows;
}

std::string vevuCountText(std::size_t count) {
    return count == 1 ? std::string("1 vevu") : std::to_string(count) + " vevus";
}

// The depth is capped before it is multiplied, so the product cannot overflow an int. Depth 3
// gives 54.
int organizerIndent(std::size_t depth) {
    constexpr std::size_t deepest = static_cast<std::size_t>(std::numeric_limits<int>::max() / organizerIndentStep);
    return static_cast<int>(std::min(depth, deepest)) * organizerIndentStep;
}

// Each badge brings its own separator, so a row without any reads "Work, 1 vevu".
// OrganizerRowButton::setRow compares these labels to decide whether to announce a new name.
std::string organizerRowLabel(const OrganizerRow& row) {
    std::string label = row.pathLabel;
    for (const std::string& badge : row.badges) label += ", " + badge;
    return label + ", " + vevuCountText(row.count);
}

// Menu depth 1 gives 2 <= 2 and may nest; menu depth 2 gives 3 and may not. Going by menuDepth
// judges an item listed at the top out of reach of the walk by its real ancestors.
bool organizerMayNestInside(const OrganizerRow& row) { return row.menuDepth + 1 <= 2; }

}  // namespace vevu
