// The brain lists of the sidebar and of brain pickers.
#include <algorithm>

#include "model/TextEquality.hpp"
#include "planning/NotePins.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/text/Collation.hpp"

namespace vevu {
namespace {

// Only brainOrder compares against this id, byte for byte; brainRows takes the inbox id from its
// caller and compares it with textEqual.
constexpr std::string_view kInboxId = "brain-inbox";

// The brains that are not archived and are shared, or not, as asked; the
// sharing is decided over the whole list.
std::vector<Brain> activeBrains(const std::vector<Brain>& brains, bool shared) {
    // Built from the unfiltered list, since archived brains may still bear on the sharing of
    // others. No pinned ids are passed because only isShared is asked.
    const NotePins::Lookup sharing(brains, {});
    std::vector<Brain> kept;
    for (const Brain& brain : brains) {
        if (!brain.isArchived() && sharing.isShared(brain.id) == shared) kept.push_back(brain);
    }
    return kept;
}

}  // namespace

bool brainOrder(const Brain& first, const Brain& second) {
    const bool firstIsInbox = first.id == kInboxId;
    const bool secondIsInbox = second.id == kInboxId;
    if (firstIsInbox || secondIsInbox) return firstIsInbox && !secondIsInbox;
    return text::localizedCaseInsensitiveCompare(first.name, second.name) < 0;
}

namespace StreamFeed {

std::vector<TreeRow<Brain>> brainRows(const std::vector<Brain>& brains, std::string_view inboxId) {
    std::vector<TreeRow<Brain>> rows;
    std::vector<Brain> others;
    // The loop keeps the returned list alive until it ends, and its brains are copies, so moving
    // them out leaves the caller's list untouched.
    for (Brain& brain : activeBrains(brains, false)) {
        if (textEqual(brain.id, inboxId)) {
            rows.push_back(TreeRow<Brain>{std::move(brain), 0});
        } else {
            others.push_back(std::move(brain));
        }
    }
    // The tree is built without the inbox, so a brain whose parent is the inbox finds no parent in
    // `others`.
    for (TreeRow<Brain>& row : Nesting::treeRows(others)) rows.push_back(std::move(row));
    return rows;
}

std::vector<TreeRow<Brain>> sharedBrainRows(const std::vector<Brain>& brains) {
    return Nesting::treeRows(activeBrains(brains, true));
}

std::vector<Brain> pickerBrains(const std::vector<Brain>& brains, const std::optional<std::string>& keeping) {
    std::vector<Brain> offered;
    for (const Brain& brain : brains) {
        // Without `keeping` the second test is false and archived brains drop out; an id in
        // `keeping` that no brain has adds nothing.
        if (!brain.isArchived() || (keeping && textEqual(brain.id, *keeping))) offered.push_back(brain);
    }
    std::stable_sort(offered.begin(), offered.end(), brainOrder);
    return offered;
}

}  // namespace StreamFeed
}  // namespace vevu
