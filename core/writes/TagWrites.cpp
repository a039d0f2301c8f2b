/*
 * Makes, changes and deletes tags in a snapshot taken by value, checking the request against the
 * caller's opened tags before touching any row. A change to a stored row is followed by a rebuild
 * of its raw row, as otherwise a cleared field such as the parent would come back from the old
 * JSON. updateTag hands over to rewriteTagMentions when the name changed, while deleteTag works on
 * ids alone and so needs no key. Positions link the typed rows to the raw ones, which makes the
 * order of syncing and erasing matter.
 */
#include "writes/TagWrites.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "model/Tombstone.hpp"
#include "model/VaultWriteError.hpp"
#include "model/VevuIds.hpp"
#include "planning/Nesting.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/RawRows.hpp"
#include "writes/TagMentions.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// Linear search for the first row with the id. The position holds only for the list it was found
// in: opened tags and stored tags may stand in a different order.
template <class Row>
std::optional<std::size_t> positionOf(std::string_view id, const std::vector<Row>& rows) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return textEqual(row.id, id); });
    if (found == rows.end()) return std::nullopt;
    return static_cast<std::size_t>(found - rows.begin());
}

// The result refers into `tags`, so it stays valid while the snapshot's own rows are changed, but
// only as long as the caller's list lives.
const Tag& requireTag(std::string_view id, const std::vector<Tag>& tags) {
    const std::optional<std::size_t> position = positionOf(id, tags);
    if (!position) throw VaultWriteError::missing();
    return tags[*position];
}

std::string requireName(std::string_view name) {
    std::string normalized = tagName(name);
    if (normalized.empty()) throw OrganizeError::emptyName();
    return normalized;
}

// The user's own tags whose names open; the rest are none of theirs to reuse.
std::vector<Tag> openOwnTags(const std::vector<StoredTag>& stored, const SymmetricKey& key) {
    // Rows left out here are unknown to ensureTag, so typing the name of a shared or unreadable
    // tag can make a new tag of the user's own.
    std::vector<Tag> opened;
    opened.reserve(stored.size());
    for (const StoredTag& row : stored) {
        if (row.sharedId) continue;
        std::optional<std::string> name = Vault::tryDecryptString(row.name, key);
        if (!name) continue;
        opened.push_back(Tag{row.id, std::move(*name), row.parentId, std::nullopt, row.updatedAt});
    }
    return opened;
}

// Blanks first, then "#": a blank between the sign and the word is left for
// the path reading, which trims each level.
std::string typedTagPath(std::string_view name) {
    // "  ##Garden Club# " is trimmed to "##Garden Club#"; the first other character is at 2 and
    // the last at 12, so 11 characters remain: "Garden Club". A name of "#" signs alone gives an
    // empty path.
    const std::string_view trimmed = text::trimmedView(name, text::TrimSet::spacesAndLineEnds);
    const std::size_t first = trimmed.find_first_not_of('#');
    if (first == std::string_view::npos) return {};
    const std::size_t last = trimmed.find_last_not_of('#');
    return std::string(trimmed.substr(first, last - first + 1));
}

// The id the typed path means in the ensured list; failing that, the deepest
// tag just made for it.
std::optional<std::string> ensuredId(const std::string& path, const std::vector<Tag>& ensured, const IdSet& known) {
    // New tags are listed parent before child, so the first unknown id met from the back is the
    // deepest one made. With no match and nothing made, the result is absent and ensureTag throws.
    if (std::optional<std::string> id = MentionCatalog::tagId(path, ensured)) return id;
    for (auto tag = ensured.rbegin(); tag != ensured.rend(); ++tag) {
        if (!known.contains(tag->id)) return tag->id;
    }
    return std::nullopt;
}

void requireOwnTag(const Tag& tag) {
    if (tag.sharedId) throw OrganizeError::sharedTag();
}

// The checks of putting the tag under another parent than its own.
void checkMove(const Tag& tag, const std::optional<std::string>& parentId, const std::vector<Tag>& tags) {
    // Going to the top passes without further checks. Keeping the current parent skips the nesting
    // check, so a plain rename is not refused for its depth, but the shared check below still
    // applies.
    if (!parentId) return;
    const bool sameParent = tag.parentId && textEqual(*parentId, *tag.parentId);
    // The tags below move along, so the deepest of them must stay within the
    // levels too, not only the tag itself.
    if (!sameParent && !Nesting::canMoveWithSubtree(tag.id, parentId, tags)) throw OrganizeError::badNest();
    if (const std::optional<std::size_t> parent = positionOf(*parentId, tags)) requireOwnTag(tags[*parent]);
}

// Drops `id` from the list; true when it was there.
bool unlink(std::vector<std::string>& ids, std::string_view id) {
    // Removes repeated entries of the id as well, and reports whether at least one went.
    return std::erase_if(ids, [&](const std::string& each) { return textEqual(each, id); }) > 0;
}

// An absent list counts as one without the tag, so the row is neither changed nor stamped.
bool unlink(std::optional<std::vector<std::string>>& ids, std::string_view id) { return ids && unlink(*ids, id); }

// The positions of the rows that carried the tag, which they carry no more,
// each stamped `at`.
template <class Row>
std::vector<std::size_t> unlinkTag(std::vector<Row>& rows, std::string_view tagId, double at) {
    // Positions come out in ascending order and refer to the list as it stands, ready for
    // syncRawRows as long as no row is erased in between.
    std::vector<std::size_t> changed;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        Row& row = rows[position];
        if (!unlink(row.tagIds, tagId)) continue;
        row.updatedAt = at;
        changed.push_back(position);
    }
    return changed;
}

// The tombstones kept under the extras key: those of other tags, whatever
// their form, then the new one.
JSONArray withTombstone(const JSONObject& extras, const std::string& id, double deletedAt) {
    JSONArray tombstones;
    // A value under the key that is not an array is not carried over; the list then starts empty.
    if (const JSONValue* kept = extras.find(tagTombstonesKey); kept && kept->arrayValue()) {
        tombstones = *kept->arrayValue();
    }
    // Dropping earlier tombstones of this id before adding the new one keeps a single entry for
    // it, with the latest time, at the end.
    std::erase_if(tombstones, [&](const JSONValue& tombstone) {
        const JSONValue* tombstoneId = tombstone.find("id");
        return tombstoneId && tombstoneId->stringValue() && textEqual(*tombstoneId->stringValue(), id);
    });
    tombstones.push_back(Tombstone(id, deletedAt).toJSON());
    return tombstones;
}

}  // namespace

std::string tagName(std::string_view name) {
    std::string slug = MentionCatalog::slugify(name);
    if (!slug.empty()) return slug;
    return text::lowercased(text::trimSpacesAndLineEnds(name));
}

MadeTag ensureTag(std::string_view name, VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    const std::string path = typedTagPath(name);
    const std::vector<Tag> own = openOwnTags(snapshot.tags, key);
    // The ids from before the call tell old tags from new ones: whatever ensureTags returns beyond
    // them was made now and has to be stored.
    IdSet known;
    for (const Tag& tag : own) known.add(tag.id);
    const std::vector<Tag> ensured = MentionCatalog::ensureTags({path}, own, writeTime(now));
    const std::optional<std::string> id = ensuredId(path, ensured, known);
    if (!id) throw OrganizeError::emptyName();
    const std::optional<std::size_t> position = positionOf(*id, ensured);
    if (!position) throw OrganizeError::emptyName();
    for (const Tag& tag : ensured) {
        // Appending in list order keeps a new parent ahead of its child. When each level already
        // existed, nothing is appended.
        if (!known.contains(tag.id)) snapshot.tags.push_back(Seal::tag(tag, key));
    }
    return MadeTag{std::move(snapshot), ensured[*position]};
}

MadeTag createTag(std::string_view name, const std::optional<std::string>& parentId, const std::vector<Tag>& tags,
                  VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    std::string normalized = requireName(name);
    if (parentId) {
        // The parent must exist and be the user's own before its depth is looked at; each refusal
        // comes before the snapshot is changed.
        requireOwnTag(requireTag(*parentId, tags));
        if (Nesting::wouldExceedDepth(parentId, tags)) throw OrganizeError::tooDeep();
    }
    Tag tag{VevuIds::newId("tag"), std::move(normalized), parentId, std::nullopt, writeTime(now)};
    // Sealed into the snapshot first, since the next line moves both the snapshot and the tag into
    // the result.
    snapshot.tags.push_back(Seal::tag(tag, key));
    return MadeTag{std::move(snapshot), std::move(tag)};
}

VaultSnapshot updateTag(std::string_view tagId, std::string_view name, const std::optional<std::string>& parentId,
                        const std::vector<Tag>& tags, VaultSnapshot snapshot, const SymmetricKey& key, double now,
                        const time::Calendar& calendar) {
    // The tag is looked up twice, once among the opened tags and once among the stored rows, and
    // both must have it. All checks run before the first write.
    const std::optional<std::size_t> opened = positionOf(tagId, tags);
    if (!opened) throw VaultWriteError::missing();
    const Tag& old = tags[*opened];
    const std::optional<std::size_t> stored = positionOf(tagId, snapshot.tags.rows());
    if (!stored) throw VaultWriteError::missing();
    requireOwnTag(old);
    std::string normalized = requireName(name);
    checkMove(old, parentId, tags);

    const Tag updated{old.id, std::move(normalized), parentId, std::nullopt, writeTime(now)};
    snapshot.tags[*stored] = Seal::tag(updated, key);
    // Needed above all for a move to the top: the row then has no parent, and the old raw row
    // would otherwise supply the former one.
    snapshot.rawTags = syncRawRow(snapshot.tags[*stored], std::move(snapshot.rawTags));
    // A move alone, or a new spelling of the same name, leaves every mention
    // as it was.
    if (textEqual(old.name, updated.name)) return snapshot;

    // A copy of the list with the renamed tag in place, from which the new path is read; `tags`
    // itself must keep the old name so that old mentions still resolve.
    std::vector<Tag> updatedTags = tags;
    updatedTags[*opened] = updated;
    return detail::rewriteTagMentions(
        detail::TagRename{
            .old = old, .updated = updated, .oldTags = tags, .updatedTags = updatedTags, .at = *updated.updatedAt},
        std::move(snapshot), key, calendar);
}

VaultSnapshot deleteTag(std::string_view tagId, const std::vector<Tag>& tags, VaultSnapshot snapshot, double now) {
    const Tag& tag = requireTag(tagId, tags);
    requireOwnTag(tag);
    const double at = writeTime(now);

    // Only the id lists and the time change, so the sealed parts of the rows stay as they are.
    const std::vector<std::size_t> notes = unlinkTag(snapshot.notes.edit(), tag.id, at);
    snapshot.rawNotes = syncRawRows(snapshot.notes, notes, std::move(snapshot.rawNotes));
    const std::vector<std::size_t> todos = unlinkTag(snapshot.todos.edit(), tag.id, at);
    snapshot.rawTodos = syncRawRows(snapshot.todos, todos, std::move(snapshot.rawTodos));

    std::vector<std::size_t> children;
    for (std::size_t position = 0; position < snapshot.tags.size(); ++position) {
        StoredTag& child = snapshot.tags[position];
        if (!child.parentId || !textEqual(*child.parentId, tag.id)) continue;
        // Children take over the deleted tag's parent: with A above B above C, deleting B puts C
        // under A. If the deleted tag had no parent, its children move to the top.
        child.parentId = tag.parentId;
        child.updatedAt = at;
        children.push_back(position);
    }
    // Has to run before the erase below: the positions in `children` were taken with the deleted
    // row still in the list and would shift once it is gone.
    snapshot.rawTags = syncRawRows(snapshot.tags, children, std::move(snapshot.rawTags));

    std::erase_if(snapshot.tags.edit(), [&](const StoredTag& row) { return textEqual(row.id, tag.id); });
    // The raw row goes too, matched by id, so the raw list keeps no trace of a tag the typed list
    // has dropped.
    snapshot.rawTags = rawRows(snapshot.rawTags.take(), IdSet(std::vector<std::string>{tag.id}));
    snapshot.extras.set(std::string(tagTombstonesKey), withTombstone(snapshot.extras, tag.id, at));
    return snapshot;
}

}  // namespace vevu::VaultWrites
