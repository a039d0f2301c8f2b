#include "writes/BrainWrites.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "model/VevuIds.hpp"
#include "planning/Nesting.hpp"
#include "platform/text/Trim.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/RawRows.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

std::string trimmedName(const BrainChange& change) {
    std::string name = text::trimSpacesAndLineEnds(change.name);
    if (name.empty()) throw OrganizeError::emptyName();
    return name;
}

// An empty string and an absent mark both come out as absent, so a stored brain has one form for
// "no mark".
std::optional<std::string> mark(const BrainChange& change) {
    if (change.emoji && !change.emoji->empty()) return change.emoji;
    return std::nullopt;
}

// Throws when no brain has the id; if several rows share it, the first one counts.
std::size_t positionOf(std::string_view brainId, const std::vector<Brain>& brains) {
    const auto found =
        std::find_if(brains.begin(), brains.end(), [&](const Brain& brain) { return textEqual(brain.id, brainId); });
    if (found == brains.end()) throw VaultWriteError::missing();
    return static_cast<std::size_t>(found - brains.begin());
}

// The checks of a move of the brain at `position` under another parent.
void checkMove(std::size_t position, const std::string& parentId, const VaultSnapshot& snapshot) {
    const Brain& brain = snapshot.brains[position];
    // Reached only when a new parent is given, so an inbox brain that has a parent may still be
    // moved to the top level.
    if (textEqual(brain.id, inboxId(snapshot))) throw OrganizeError::inboxAtRoot();
    if (isSharedBrain(parentId, snapshot)) throw OrganizeError::sharedBrain();
    // The brains below move along, so the deepest of them must stay within
    // the levels too, not only the brain itself.
    if (!Nesting::canMoveWithSubtree(brain.id, parentId, snapshot.brains.rows())) throw OrganizeError::badNest();
}

// The positions of the rows filed in the brain, each refiled in `to` and
// stamped `at`.
template <class Row>
std::vector<std::size_t> refile(std::vector<Row>& rows, std::string_view from, const std::string& to, double at) {
    // Filled in ascending order for the caller's raw sync: if rows 0 and 3 were filed in the
    // brain, the result is {0, 3}.
    std::vector<std::size_t> moved;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        Row& row = rows[position];
        if (!textEqual(row.brainId, from)) continue;
        row.brainId = to;
        row.updatedAt = at;
        moved.push_back(position);
    }
    return moved;
}

// The default brain and the home page, when they show the deleted brain,
// fall back; each setting changed is stamped.
void settleSettings(SnapshotSettings& settings, std::string_view deleted, const std::string& inbox, double at) {
    if (settings.defaultBrainId && textEqual(*settings.defaultBrainId, deleted)) {
        settings.defaultBrainId = inbox;
        settings.markChanged("defaultBrainId", at);
    }
    // A reference to the setting itself, so the condition has to be read in full before the
    // assignment below replaces the value.
    const std::optional<HomePageSetting>& home = settings.homePage;
    if (home && home->kind == "brain" && home->brainId && textEqual(*home->brainId, deleted)) {
        settings.homePage = HomePageSetting("today", std::nullopt);
        settings.markChanged("homePage", at);
    }
}

}  // namespace

// An empty setting counts as unset. The id is returned without a check that a brain with it is in
// the snapshot.
std::string inboxId(const VaultSnapshot& snapshot) {
    const std::optional<std::string>& setting = snapshot.settings.inboxBrainId;
    if (setting && !setting->empty()) return *setting;
    return std::string(VevuIds::inboxBrain);
}

MadeBrain createBrain(const BrainChange& change, VaultSnapshot snapshot, double now) {
    std::string name = trimmedName(change);
    // Without a parent the brain is top-level and none of these checks apply.
    if (change.parentId) {
        const Brain* parent = storedBrain(*change.parentId, snapshot);
        if (!parent) throw VaultWriteError::missing();
        if (parent->sharedId) throw OrganizeError::sharedBrain();
        if (Nesting::wouldExceedDepth(change.parentId, snapshot.brains.rows())) throw OrganizeError::tooDeep();
    }
    Brain brain = Brain::personal(VevuIds::newId("brain"), std::move(name), change.color, mark(change), change.parentId,
                                  writeTime(now));
    // Copied, not moved, because the result also carries the new brain beside the snapshot.
    snapshot.brains.push_back(brain);
    return MadeBrain{std::move(snapshot), std::move(brain)};
}

VaultSnapshot updateBrain(std::string_view brainId, const BrainChange& change, VaultSnapshot snapshot) {
    const std::size_t position = positionOf(brainId, snapshot.brains);
    if (snapshot.brains[position].sharedId) throw OrganizeError::sharedBrain();
    std::string name = trimmedName(change);
    const std::optional<std::string>& currentParent = snapshot.brains[position].parentId;
    // Naming the present parent again is no move, so a rename or new colour is not refused over
    // where the brain already sits. Clearing the parent skips the move checks as well.
    if (change.parentId && !(currentParent && textEqual(*change.parentId, *currentParent))) {
        checkMove(position, *change.parentId, snapshot);
    }
    Brain& brain = snapshot.brains[position];
    brain.name = std::move(name);
    brain.color = change.color;
    brain.emoji = mark(change);
    brain.parentId = change.parentId;
    snapshot.rawBrains = syncRawRow(brain, std::move(snapshot.rawBrains));
    return snapshot;
}

VaultSnapshot deleteBrain(std::string_view brainId, VaultSnapshot snapshot, double now) {
    const std::string inbox = inboxId(snapshot);
    // Tested before the lookup, so the inbox id gets this error even when no row has it.
    if (textEqual(brainId, inbox)) throw OrganizeError::inboxStays();
    const std::size_t position = positionOf(brainId, snapshot.brains);
    if (snapshot.brains[position].sharedId) throw OrganizeError::sharedBrain();
    const double at = writeTime(now);
    // The id and the parent are copied because both are needed after rows are edited, and the id
    // even after its row is erased.
    const std::string deleted = snapshot.brains[position].id;
    const std::optional<std::string> grandparent = snapshot.brains[position].parentId;

    const std::vector<std::size_t> notes = refile(snapshot.notes.edit(), deleted, inbox, at);
    snapshot.rawNotes = syncRawRows(snapshot.notes, notes, std::move(snapshot.rawNotes));
    const std::vector<std::size_t> todos = refile(snapshot.todos.edit(), deleted, inbox, at);
    snapshot.rawTodos = syncRawRows(snapshot.todos, todos, std::move(snapshot.rawTodos));

    // Children move up one level: with A over B over C, deleting B puts C under A, and deleting a
    // top-level A leaves B without a parent. Nothing gets deeper, so no nesting check is needed.
    std::vector<std::size_t> children;
    for (std::size_t index = 0; index < snapshot.brains.size(); ++index) {
        Brain& brain = snapshot.brains[index];
        if (!brain.parentId || !textEqual(*brain.parentId, deleted)) continue;
        brain.parentId = grandparent;
        children.push_back(index);
    }
    snapshot.rawBrains = syncRawRows(snapshot.brains, children, std::move(snapshot.rawBrains));

    // Must follow the sync of the children: erasing row 1 would shift a child at position 2 down
    // to 1, and the collected positions would name the wrong rows.
    std::erase_if(snapshot.brains.edit(), [&](const Brain& brain) { return textEqual(brain.id, deleted); });
    snapshot.rawBrains = rawRows(snapshot.rawBrains.take(), IdSet(std::vector<std::string>{deleted}));
    settleSettings(snapshot.settings, deleted, inbox, at);
    return snapshot;
}

}  // namespace vevu::VaultWrites
