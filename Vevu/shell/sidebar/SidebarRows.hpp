// What the window sidebar lists, as plain rows in order: the tiles, each
// group's header and, unless the group is collapsed, its rows, and the
// archive. Worked out from the model on each change; the list view builds
// widgets only for the rows in view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/state/WindowSection.hpp"
#include "Vevu/shell/sidebar/CollapsedSections.hpp"
#include "model/Brain.hpp"
#include "model/IdLookup.hpp"
#include "model/Tag.hpp"
#include "people/VaultPerson.hpp"
#include "shared/PendingSharedBrainInvite.hpp"

namespace vevu {

class AppModel;

enum class SidebarRowKind { tiles, header, brain, invite, sharedBrain, tag, allPeople, person, archived };

enum class SidebarGroup { brains, shared, tags, people };

// One thing after the name of a shared brain row, in the order shown.
struct SidebarMarker {
    enum class Kind { locked, pendingSharing, unread };
    Kind kind;
    std::string label;  // its accessibility label and help text

    bool operator==(const SidebarMarker&) const = default;
};

struct SidebarRow {
    SidebarRowKind kind = SidebarRowKind::brain;
    std::string key;    // unique in the list, kept while the row shows the same thing
    std::string title;  // the name shown; for a header, the group's title
    std::size_t depth = 0;
    std::size_t badge = 0;
    std::optional<WindowSection> selection;  // none: picking the row selects nothing
    std::optional<Brain> mark;               // brain, shared brain and invitation rows
    std::optional<Tag> tag;                  // tag rows
    std::vector<SidebarMarker> markers;      // shared brain rows
    std::optional<PendingSharedBrainInvite> invite;
    // Headers.
    SidebarGroup group = SidebarGroup::brains;
    bool collapsed = false;

    bool operator==(const SidebarRow&) const = default;
};

// The group's key in the collapsed list, its header title and its add
// button's title (empty without one).
[[nodiscard]] std::string_view groupKey(SidebarGroup group);
[[nodiscard]] std::string groupTitle(SidebarGroup group);
[[nodiscard]] std::string groupAddTitle(SidebarGroup group);

// `nowMs` dates the brain values made on the spot for invitations and
// shared brains without a root.
[[nodiscard]] std::vector<SidebarRow> sidebarRows(const AppModel& model, const CollapsedSections& collapsed,
                                                  double nowMs);

// The people who appear in notes (count above 0), sorted by name in the
// user's locale without letter case, equal names kept in their order.
[[nodiscard]] std::vector<VaultPerson> peopleInNotes(const std::vector<VaultPerson>& people,
                                                     const IdMap<std::size_t>& noteCounts);

}  // namespace vevu
