// What the brains and tags pane lists, worked out from the model's lists
// without widgets: each brain and tag as a row of its tree, with where it
// sits (its tree depth, the indent that gives, and the depth its menu goes
// by), its path, its badges and how many vevus use it.
//
// The counts of every row come from one pass over the notes, so a redraw
// costs the notes once and each row a look-up, however many rows there are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"

namespace vevu {

// How many vevus use each brain and tag: the notes that are not archived and
// are no habit's, by the brain they are filed in and by each tag they list
// (a tag listed twice on one note counts once).
struct OrganizerCounts {
    IdMap<std::size_t> brains;
    IdMap<std::size_t> tags;

    [[nodiscard]] std::size_t ofBrain(std::string_view id) const;
    [[nodiscard]] std::size_t ofTag(std::string_view id) const;
};

[[nodiscard]] OrganizerCounts organizerCounts(const std::vector<Note>& notes);

// Which brain is the vault's inbox and which one new vevus go to.
struct OrganizerBrainRoles {
    std::string inboxId;
    std::string defaultId;
};

struct OrganizerRow {
    enum class Kind { brain, tag };
    Kind kind = Kind::brain;
    std::string key;                  // "brain:" or "tag:" and the id
    std::optional<Brain> brain;       // brain rows
    std::optional<Tag> tag;           // tag rows
    std::size_t depth = 0;            // in the tree as listed; 0 at the top
    std::size_t menuDepth = 0;        // the ancestors its parent ids lead to
    std::string pathLabel;            // "Work / Clients", "work/clients"
    std::vector<std::string> badges;  // brains: "Inbox", "Default", "Shared", "Archived"
    bool shared = false;
    std::size_t count = 0;

    // Of the brain or tag; empty for a row of neither.
    [[nodiscard]] const std::string& id() const;
    [[nodiscard]] const std::string& name() const;

    bool operator==(const OrganizerRow&) const = default;
};

struct OrganizerRows {
    std::vector<OrganizerRow> brains;
    std::vector<OrganizerRow> tags;
};

// Both trees in the order of the tree rules (top level by name in the
// user's locale, each item followed by its children; items the walk cannot
// reach last, at depth 0).
[[nodiscard]] OrganizerRows organizerRows(const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                          const OrganizerCounts& counts, const OrganizerBrainRoles& roles);

// The badges of a brain, in order: "Inbox" for the inbox once it is called
// something else than Inbox (in any letter case), "Default" for the brain
// new vevus go to, "Shared", "Archived".
[[nodiscard]] std::vector<std::string> brainBadges(const Brain& brain, const OrganizerBrainRoles& roles);

// "1 vevu", else the count and " vevus" ("0 vevus", "2 vevus").
[[nodiscard]] std::string vevuCountText(std::size_t count);

// Points a row at the depth is indented by: 18 per level.
inline constexpr int organizerIndentStep = 18;
[[nodiscard]] int organizerIndent(std::size_t depth);

// What assistive technology reads for a row: the path, each badge and the
// count text, joined by ", " ("Work / Clients, Default, 3 vevus").
[[nodiscard]] std::string organizerRowLabel(const OrganizerRow& row);

// New nesting stays within three levels: only an item at menu depth 0 or 1
// offers a new one inside it.
[[nodiscard]] bool organizerMayNestInside(const OrganizerRow& row);

}  // namespace vevu
