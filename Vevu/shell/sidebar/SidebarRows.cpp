/*
 * Turns the model's lists into the flat, ordered rows that the sidebar shows. One RowsBuilder
 * serves one call: its constructor counts the notes once, and build() then appends group after
 * group to the shared row list, taking badges from those counts. Each group goes through open(),
 * which adds the header and tells whether the group's own rows follow. Keys are made unique only
 * after the last row is in, just before the list is moved out to the caller. The people rows come
 * from peopleInNotes, which filters and sorts on its own.
 */
#include "Vevu/shell/sidebar/SidebarRows.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Vevu/model/AppModel.hpp"
#include "model/VevuIds.hpp"
#include "planning/Nesting.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/text/Collation.hpp"

namespace vevu {
namespace {

// An id without an entry counts as 0, so callers need not tell "no notes" from "not counted".
[[nodiscard]] std::size_t countOf(const IdMap<std::size_t>& counts, std::string_view id) {
    const std::size_t* found = findId(counts, id);
    return found != nullptr ? *found : 0;
}

// FeedCounts::brainTotal for many brains of one list: the list indexed
// once and each brain's own count looked up once, instead of both again
// for every brain (300 brains cost 90,000 lookups that way).
class BrainTotals {
public:
    // own_ is filled in the order of `brains`, the list the forest is built from, so that a
    // position means the same brain in both. Sorting or filtering one without the other would add
    // up the wrong brains.
    BrainTotals(const std::vector<Brain>& brains, const FeedCounts& counts) : forest_(brains) {
        own_.reserve(brains.size());
        for (const Brain& brain : brains) own_.push_back(countOf(counts.brains, brain.id));
    }

    [[nodiscard]] std::size_t of(std::string_view brainId) const {
        // The forest answers with one flag per position. With own counts 2, 3 and 5 and the flags
        // true, false and true, the total is 2 + 5 = 7.
        const std::vector<bool> inside = forest_.subtree(brainId);
        std::size_t total = 0;
        for (std::size_t position = 0; position < own_.size(); ++position) {
            if (inside[position]) total += own_[position];
        }
        return total;
    }

private:
    Nesting::Forest forest_;
    std::vector<std::size_t> own_;
};

[[nodiscard]] Brain brainMadeFor(std::string id, std::string name, std::string color, std::optional<std::string> emoji,
                                 double nowMs) {
    Brain brain;
    brain.id = std::move(id);
    brain.name = std::move(name);
    brain.color = std::move(color);
    brain.emoji = std::move(emoji);
    // NaN and the infinities become 0, and a fraction is dropped toward zero: 1700.9 gives 1700.
    brain.createdAt = std::isfinite(nowMs) ? std::trunc(nowMs) : 0;
    return brain;
}

// Fields that are not parameters keep their defaults, so the caller sets depth, mark, tag, markers
// or invite afterwards. Without a `selection` the row can be shown but selects nothing.
[[nodiscard]] SidebarRow rowOf(SidebarRowKind kind, std::string key, std::string title = {}, std::size_t badge = 0,
                               std::optional<WindowSection> selection = std::nullopt) {
    SidebarRow row;
    row.kind = kind;
    row.key = std::move(key);
    row.title = std::move(title);
    row.badge = badge;
    row.selection = std::move(selection);
    return row;
}

// The collapsed state is looked up under groupKey(group), the same key under which the sidebar
// stores a toggle; the two must agree or a group would not stay collapsed. The row gets no
// selection, so stepping with the arrows passes over it.
[[nodiscard]] SidebarRow header(SidebarGroup group, const CollapsedSections& collapsed) {
    SidebarRow row;
    row.kind = SidebarRowKind::header;
    row.key = "header:" + std::string(groupKey(group));
    row.title = groupTitle(group);
    row.group = group;
    row.collapsed = collapsed.contains(groupKey(group));
    return row;
}

class RowsBuilder {
public:
    // The model and the collapsed list are held by reference, so the builder must not outlive
    // them; sidebarRows uses it as a temporary. The note counts are taken here once and shared by
    // the brain, tag, people and archive rows.
    RowsBuilder(const AppModel& model, const CollapsedSections& collapsed, double nowMs)
        : model_(model), collapsed_(collapsed), now_(nowMs), counts_(StreamFeed::counts(model.notes.get())) {}

    // Call it once per builder, because the return moves rows_ away. The order of the calls is the
    // order on screen.
    std::vector<SidebarRow> build() {
        rows_.push_back(rowOf(SidebarRowKind::tiles, "tiles"));
        addBrains();
        // Invitations alone are enough for the shared group to appear. The shared and tags groups
        // vanish when empty, while the brains and people headers are listed even without records.
        if (!model_.sharedBrains->empty() || !model_.sharedInvites->empty()) addShared();
        if (!model_.tags->empty()) addTags();
        addPeople();
        rows_.push_back(rowOf(SidebarRowKind::archived, "archived", "Archived", counts_.archived,
                              WindowSection::of(WindowSection::Kind::archived)));
        // This has to come after the last push_back, as a row added later would not be checked for
        // a repeated key.
        makeKeysUnique();
        return std::move(rows_);
    }

private:
    // Adds the header; true when the group's rows follow it.
    bool open(SidebarGroup group) {
        // The header goes in even for a collapsed group, since it is what the user clicks to
        // expand the group again.
        rows_.push_back(header(group, collapsed_));
        return !rows_.back().collapsed;
    }

    void addBrains() {
        if (!open(SidebarGroup::brains)) return;
        // The inbox id comes from the settings in the remote snapshot when they name one, and
        // otherwise from the built-in id.
        const auto& snapshotInbox = model_.remoteSnapshot->settings.inboxBrainId;
        const std::string inboxId = snapshotInbox ? *snapshotInbox : std::string(VevuIds::inboxBrain);
        const auto& brains = model_.brains.get();
        // Made after the check for a collapsed group, so a closed group costs no indexing of the
        // brains.
        const BrainTotals totals(brains, counts_);
        for (const TreeRow<Brain>& tree : StreamFeed::brainRows(brains, inboxId)) {
            // The badge sums counts over the brain's subtree, unlike a tag's badge below, which is
            // the tag's own count alone.
            SidebarRow row =
                rowOf(SidebarRowKind::brain, "brain:" + tree.item.id, tree.item.name, totals.of(tree.item.id),
                      WindowSection::of(WindowSection::Kind::brain, tree.item.id));
            row.depth = tree.depth;
            row.mark = tree.item;
            rows_.push_back(std::move(row));
        }
    }

    void addShared() {
        if (!open(SidebarGroup::shared)) return;
        // Invitations come before the shared brains. Their rows carry no selection, and the mark
        // takes the brain's id while the key uses the invitation's own id.
        for (const PendingSharedBrainInvite& invite : model_.sharedInvites.get()) {
            SidebarRow row = rowOf(SidebarRowKind::invite, "invite:" + invite.id(), invite.name);
            row.mark = brainMadeFor(invite.brainId, invite.name, invite.color, invite.emoji, now_);
            row.invite = invite;
            rows_.push_back(std::move(row));
        }
        const auto& openId = model_.openSharedBrainId.get();
        const auto& notes = model_.sharedBrainNotes.get();
        for (const SharedBrainContents& shared : model_.sharedBrains.get()) {
            SidebarRow row = rowOf(SidebarRowKind::sharedBrain, "shared:" + shared.id, shared.name, shared.notes.size(),
                                   WindowSection::of(WindowSection::Kind::shared, shared.id));
            row.mark = rootMark(shared);
            if (shared.locked) row.markers.push_back({SidebarMarker::Kind::locked, "Locked"});
            if (const auto note = notes.find(shared.id); note != notes.end()) {
                row.markers.push_back({SidebarMarker::Kind::pendingSharing, note->second});
            }
            // The shared brain that is open now gets no unread marker. With none open, openId is
            // empty and differs from every id, so each unread brain is marked.
            if (shared.unread && openId != shared.id) {
                row.markers.push_back({SidebarMarker::Kind::unread, "New from others"});
            }
            rows_.push_back(std::move(row));
        }
    }

    // Prefers the root brain's own record. The made-up brain steps in both when no root id is
    // given and when the id names a brain that is not in the list.
    [[nodiscard]] Brain rootMark(const SharedBrainContents& shared) const {
        if (const auto rootId = shared.rootBrainId()) {
            const auto root = std::ranges::find_if(shared.brains, [&](const Brain& b) { return b.id == *rootId; });
            if (root != shared.brains.end()) return *root;
        }
        return brainMadeFor(shared.id, shared.name, shared.color, shared.emoji, now_);
    }

    void addTags() {
        if (!open(SidebarGroup::tags)) return;
        for (const TreeRow<Tag>& tree : Nesting::treeRows(model_.tags.get())) {
            SidebarRow row =
                rowOf(SidebarRowKind::tag, "tag:" + tree.item.id, tree.item.name, countOf(counts_.tags, tree.item.id),
                      WindowSection::of(WindowSection::Kind::tag, tree.item.id));
            row.depth = tree.depth;
            row.tag = tree.item;
            rows_.push_back(std::move(row));
        }
    }

    void addPeople() {
        if (!open(SidebarGroup::people)) return;
        // This badge counts all people in the model, while the rows below list only those found in
        // notes: with 5 people of whom 2 appear in notes, it shows 5 above two rows.
        rows_.push_back(rowOf(SidebarRowKind::allPeople, "all-people", "All People", model_.people->size(),
                              WindowSection::of(WindowSection::Kind::people)));
        for (VaultPerson& person : peopleInNotes(model_.people.get(), counts_.people)) {
            rows_.push_back(rowOf(SidebarRowKind::person, "person:" + person.id, person.name,
                                  countOf(counts_.people, person.id),
                                  WindowSection::of(WindowSection::Kind::person, person.id)));
        }
    }

    // Damaged lists may repeat an id; each row still needs a key of its own.
    void makeKeysUnique() {
        // The first row with a key keeps it and later ones get a number: "brain:a" three times
        // becomes "brain:a", "brain:a#1" and "brain:a#2". The numbers follow list order, so the
        // same list gives the same keys each time.
        std::unordered_map<std::string, std::size_t> seen;
        for (SidebarRow& row : rows_) {
            const std::size_t times = seen[row.key]++;
            if (times > 0) row.key += "#" + std::to_string(times);
        }
    }

    const AppModel& model_;
    const CollapsedSections& collapsed_;
    double now_;
    FeedCounts counts_;
    std::vector<SidebarRow> rows_;
};

}  // namespace

std::string_view groupKey(SidebarGroup group) {
    switch (group) {
        case SidebarGroup::brains: return SidebarGroupKey::brains;
        case SidebarGroup::shared: return SidebarGroupKey::shared;
        case SidebarGroup::tags: return SidebarGroupKey::tags;
        case SidebarGroup::people: return SidebarGroupKey::people;
    }
    // Reached only by a value outside the enumerators; the switch has no default case, which lets
    // the compiler warn when a new group is not handled.
    return SidebarGroupKey::brains;
}

std::string groupTitle(SidebarGroup group) {
    switch (group) {
        case SidebarGroup::brains: return "Brains";
        case SidebarGroup::shared: return "Shared brains";
        case SidebarGroup::tags: return "Tags";
        case SidebarGroup::people: return "People";
    }
    return {};
}

std::string groupAddTitle(SidebarGroup group) {
    switch (group) {
        case SidebarGroup::brains: return "New Brain";
        case SidebarGroup::tags: return "New Tag";
        case SidebarGroup::shared:
        case SidebarGroup::people: return {};
    }
    return {};
}

std::vector<SidebarRow> sidebarRows(const AppModel& model, const CollapsedSections& collapsed, double nowMs) {
    return RowsBuilder(model, collapsed, nowMs).build();
}

std::vector<VaultPerson> peopleInNotes(const std::vector<VaultPerson>& people, const IdMap<std::size_t>& noteCounts) {
    std::vector<VaultPerson> kept;
    // Without counts nobody can pass the filter below, so the lookups are skipped.
    if (noteCounts.empty()) return kept;
    for (const VaultPerson& person : people) {
        if (countOf(noteCounts, person.id) > 0) kept.push_back(person);
    }
    // One collation key per name (ordered as localizedCaseInsensitiveCompare
    // orders the names) instead of a collation per comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Each key carries the position of its person in `kept`, which lets the sort move small
        // pairs and leave the records in place. For "bo" and "Ann" the positions 0 and 1 end up as
        // 1, 0.
        keys.emplace_back(text::collationKey(kept[i].name, text::CollationStrength::secondary), i);
    }
    // Only the collation key is compared, not the position. The sort must be stable, because that
    // alone keeps people with equal keys in their incoming order.
    std::ranges::stable_sort(keys, {}, [](const auto& key) -> const std::string& { return key.first; });
    std::vector<VaultPerson> sorted;
    sorted.reserve(kept.size());
    // Every position occurs exactly once in `keys`, so no record is moved from twice.
    for (const auto& key : keys) sorted.push_back(std::move(kept[key.second]));
    return sorted;
}

}  // namespace vevu
