/*
 * Replaces the tag and person lists on a stored note row without opening it. The write finds the
 * row, checks its brain, asks whether the lists would differ, and only then applies them and
 * rebuilds the raw row. The comparison and the change clean the given lists with the same helper,
 * so they agree on what a list amounts to; cleaning in only one of them would stamp notes that did
 * not change.
 */
#include "writes/NoteLinks.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "writes/RawRows.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::NoteLinks {

namespace {

// For example, "a", "", "b", "a" becomes "a", "b".
std::vector<std::string> cleaned(const std::vector<std::string>& ids) {
    UniqueIds unique;
    for (const std::string& id : ids) {
        if (!id.empty()) unique.add(id);
    }
    return unique.take();
}

bool sameIds(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Giving both ends makes lists of different length unequal instead of reading past the shorter
    // one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return textEqual(x, y); });
}

bool keeps(const IdList& given, const std::vector<std::string>& current) {
    // Only the given list is cleaned, not the stored one. A row that holds "a", "a" therefore
    // counts as changed even when handed the same list, since that cleans to a single "a".
    return !given || sameIds(cleaned(*given), current);
}

}  // namespace

StoredNote apply(StoredNote note, const IdList& tagIds, const IdList& personIds, double now) {
    if (tagIds) note.tagIds = cleaned(*tagIds);
    if (personIds) note.personIds = cleaned(*personIds);
    note.updatedAt = now;
    return note;
}

bool unchanged(const StoredNote& note, const IdList& tagIds, const IdList& personIds) {
    // Clearing the people of a row that has no such list is no change, so the list stays absent
    // instead of becoming an empty one.
    return keeps(tagIds, note.tagIds) && keeps(personIds, note.personIds.value_or(std::vector<std::string>{}));
}

}  // namespace vevu::NoteLinks

namespace vevu::VaultWrites {

VaultSnapshot setNoteLinks(std::string_view noteId, const NoteLinks::IdList& tagIds, const NoteLinks::IdList& personIds,
                           VaultSnapshot snapshot, double now) {
    const auto found = std::find_if(snapshot.notes.begin(), snapshot.notes.end(),
                                    [&](const StoredNote& note) { return textEqual(note.id, noteId); });
    if (found == snapshot.notes.end()) throw VaultWriteError::missing();
    requireUnsharedBrain(found->brainId, snapshot);
    if (NoteLinks::unchanged(*found, tagIds, personIds)) return snapshot;
    *found = NoteLinks::apply(std::move(*found), tagIds, personIds, exactWriteTime(now));
    // Rebuilt from the row just changed, so it must follow the assignment. `found` is still valid
    // here because only `rawNotes` is moved, not the notes it points into.
    snapshot.rawNotes = syncRawRow(*found, std::move(snapshot.rawNotes));
    return snapshot;
}

}  // namespace vevu::VaultWrites
