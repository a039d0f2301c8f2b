// Making, changing and deleting tags. Tags are stored with their names
// sealed, so these writes take the caller's opened tags of the same snapshot
// and look tags up there (the first with the id); the change of a tag also
// replaces its stored row. What they guard is the shape of the tag forest
// (three levels, no loops) and the shared tags, which belong to the web app;
// what they keep in step is the rest of the vault: mentions of a renamed tag
// rewritten, links to a deleted tag removed, and its tombstone kept.
//
// Each takes the snapshot by value and returns the changed copy (with the
// tag where told), or throws (OrganizeError, VaultWriteError, the opening and
// sealing errors, JSONEncodeError for a `now` that is not finite) and leaves
// the caller's snapshot as it was. Every time stamped is `now` cut to whole
// milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Tag.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::VaultWrites {

// The extras key the tag tombstones are kept under, as a JSON array of
// {"id", "deletedAt"} objects: the snapshot has no typed list for them.
inline constexpr std::string_view tagTombstonesKey = "deletedTags";

// The form a tag name is stored in: its slug («Garden Club» -> «garden-club»),
// or, when that is empty, the name trimmed of white space and line ends and
// lower-cased («?!» stays «?!»). Empty only for a blank name.
[[nodiscard]] std::string tagName(std::string_view name);

struct MadeTag {
    VaultSnapshot snapshot;
    Tag tag;
};

// The tag a typed name means, made when missing: the name is trimmed of
// blanks, then of "#" at both ends, and read as a tag path of up to three
// levels among the user's own tags (the rows without a `sharedId` whose name
// opens; the others are left out). Each missing level is appended sealed,
// the parent before the child, stamped `now`; an existing tag leaves `tags`
// as it was. Throws OrganizeError::emptyName when the name names no tag and
// none could be made.
[[nodiscard]] MadeTag ensureTag(std::string_view name, VaultSnapshot snapshot, const SymmetricKey& key, double now);

// A new tag under the parent (at the top without one), named tagName(name)
// and appended sealed to `tags` without a raw row. Refuses an empty name, a
// parent that is missing (VaultWriteError::missing) or shared, and a parent
// at the third level. Never looks for a tag of the same name.
[[nodiscard]] MadeTag createTag(std::string_view name, const std::optional<std::string>& parentId,
                                const std::vector<Tag>& tags, VaultSnapshot snapshot, const SymmetricKey& key,
                                double now);

// The tag renamed to tagName(name) and put under the parent (an absent one
// moves it to the top), its stored row replaced in place and its raw row
// rebuilt. A move to another parent is refused under the tag itself or a
// tag below it, and wherever the tag or the deepest tag below it would land
// at the fourth level; a shared parent is refused also when it is the
// current one; a parent that names no tag is not refused.
//
// A rename (the stored name changes) rewrites the tag's mentions: in the
// titles, texts and bodies of the thoughts carrying the tag, the forms that
// named it (its old path, its old slug alone, and every typed path that
// resolved to it) become "#" and its new path; in every todo title the same
// tokens are replaced, whether or not the todo carries the tag. Thoughts and
// todos of shared brains are left alone. Longer tokens go first, so a short
// form never cuts into a longer one; tokens are compared ignoring case. A
// rewritten row is stamped, and a rewritten todo's thought too. A thought
// that does not open fails the rename; a todo that does not open is skipped.
// `calendar` is the user's, for reading the thoughts as captures.
[[nodiscard]] VaultSnapshot updateTag(std::string_view tagId, std::string_view name,
                                      const std::optional<std::string>& parentId, const std::vector<Tag>& tags,
                                      VaultSnapshot snapshot, const SymmetricKey& key, double now,
                                      const time::Calendar& calendar);

// The tag removed, with its id taken off every thought and todo that carried
// it (stamped, raw rows rebuilt, nothing sealed again), its child tags moved
// up one level (stamped), and its tombstone put in place of any earlier one.
// Mentions in texts stay. Refuses a tag not among `tags` and a shared tag;
// a tag whose stored row is gone still gets its tombstone.
[[nodiscard]] VaultSnapshot deleteTag(std::string_view tagId, const std::vector<Tag>& tags, VaultSnapshot snapshot,
                                      double now);

}  // namespace vevu::VaultWrites
