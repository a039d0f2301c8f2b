/*
 * Changes the tag or people links of one thought by reading its current list, working out the
 * whole new list and handing that to setNoteLinks. The two setters switch a link to a known id on
 * or off, while the two adders first obtain the tag or person from a typed name and then link it.
 * The adders carry on from the snapshot that step returned, so the new entry and its link arrive
 * in one result.
 */
#include "Vevu/model/edits/NoteLinkEdits.hpp"

#include <string>
#include <utility>
#include <vector>

#include "catalog/ThoughtPickers.hpp"
#include "model/TextEquality.hpp"
#include "writes/NoteLinks.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/TagWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::NoteLinkEdits {

namespace {

using Ids = std::vector<std::string>;

Ids linkedTags(std::string_view noteId, const VaultSnapshot& snapshot) {
    const StoredNote* stored = VaultWrites::storedNote(noteId, snapshot);
    return stored ? stored->tagIds : Ids{};
}

Ids linkedPeople(std::string_view noteId, const VaultSnapshot& snapshot) {
    const StoredNote* stored = VaultWrites::storedNote(noteId, snapshot);
    // Both a missing row and a row without a people list give an empty list, so callers can append
    // without a check.
    return stored && stored->personIds ? *stored->personIds : Ids{};
}

// Ids are compared with textEqual, not ==, so what counts as the same link is decided by that
// function's rule.
bool holds(const Ids& ids, std::string_view id) {
    for (const std::string& linked : ids) {
        if (textEqual(linked, id)) return true;
    }
    return false;
}

}  // namespace

VaultSnapshot setTag(const VaultSnapshot& snapshot, double now, std::string_view noteId, std::string_view tagId,
                     bool on) {
    Ids tagIds = ThoughtPickers::setting(linkedTags(noteId, snapshot), tagId, on);
    // The tag list is passed whole and the people list as nullopt, which is distinct from an empty
    // list; setPerson does the reverse.
    return VaultWrites::setNoteLinks(noteId, std::move(tagIds), std::nullopt, snapshot, VaultWrites::writeTime(now));
}

VaultSnapshot setPerson(const VaultSnapshot& snapshot, double now, std::string_view noteId, std::string_view personId,
                        bool on) {
    Ids personIds = ThoughtPickers::setting(linkedPeople(noteId, snapshot), personId, on);
    return VaultWrites::setNoteLinks(noteId, std::nullopt, std::move(personIds), snapshot, VaultWrites::writeTime(now));
}

VaultSnapshot addNewTag(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view name,
                        std::string_view noteId) {
    const double at = VaultWrites::writeTime(now);
    VaultWrites::MadeTag made = VaultWrites::ensureTag(name, snapshot, key, at);
    // Read from made.snapshot, the state the link is written to. With tags a and b and a new tag
    // c, the list handed on is a, b, c.
    Ids tagIds = linkedTags(noteId, made.snapshot);
    // The link exists, but the snapshot returned is still the one from ensureTag, not the one
    // given. The explicit move is needed because a member of a local is otherwise copied on
    // return.
    if (holds(tagIds, made.tag.id)) return std::move(made.snapshot);
    tagIds.push_back(made.tag.id);
    return VaultWrites::setNoteLinks(noteId, std::move(tagIds), std::nullopt, std::move(made.snapshot), at);
}

VaultSnapshot addNewPerson(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view name,
                           std::string_view noteId) {
    const double at = VaultWrites::writeTime(now);
    // The person and the link share the one time `at`, cut once above.
    VaultWrites::WrittenPerson made = VaultWrites::createPerson(name, snapshot, key, at);
    Ids personIds = linkedPeople(noteId, made.snapshot);
    if (holds(personIds, made.person.id)) return std::move(made.snapshot);
    personIds.push_back(made.person.id);
    return VaultWrites::setNoteLinks(noteId, std::nullopt, std::move(personIds), std::move(made.snapshot), at);
}

}  // namespace vevu::NoteLinkEdits
