/*
 * Each edit opens the stored note with the data key, derives a changed note from it and seals that
 * into a new snapshot, so the snapshot passed in stays as it was. The results differ in how they
 * say that nothing is to be written: an empty optional, an empty variant state or, for archiving,
 * not at all.
 */
#include "Vevu/model/edits/NoteActionEdits.hpp"

#include "planning/NotePins.hpp"
#include "writes/NoteEdits.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::NoteActionEdits {

std::optional<VaultSnapshot> updateNote(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                        std::string_view noteId, const std::string& title, const std::string& plainText,
                                        const TipTapDoc& body) {
    const Note stored = VaultWrites::findNote(noteId, snapshot, key);
    const Note edited = VaultEdits::updateNote(stored, {.title = title, .plainText = plainText, .body = body},
                                               VaultWrites::writeTime(now));
    // Compared after the edit, not against the raw arguments, so input that the edit turns back
    // into the stored text counts as unchanged. The change time is left out, since a new stamp
    // alone is no reason to write.
    if (edited.title == stored.title && edited.plainText == stored.plainText && edited.body == stored.body) {
        return std::nullopt;
    }
    return VaultWrites::put(edited, snapshot, key);
}

std::optional<VaultSnapshot> moveNote(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                      std::string_view noteId, const std::string& brainId) {
    const double at = VaultWrites::writeTime(now);
    const Note stored = VaultWrites::findNote(noteId, snapshot, key);
    if (stored.brainId == brainId) return std::nullopt;
    std::vector<Todo> linked;
    for (const StoredTodo& row : snapshot.todos) {
        if (row.noteId == noteId) linked.push_back(VaultWrites::findTodo(row.id, snapshot, key));
    }
    linked = VaultEdits::moveLinkedTodos(std::move(linked), noteId, brainId, at);
    VaultSnapshot moved = VaultWrites::put(VaultEdits::updateNote(stored, {.brainId = brainId}, at), snapshot, key);
    for (const Todo& todo : linked) moved = VaultWrites::put(todo, std::move(moved), key);
    return moved;
}

PinToggle togglePin(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view noteId,
                    const std::vector<Brain>& brains) {
    const Note stored = VaultWrites::findNote(noteId, snapshot, key);
    const std::optional<NotePins::Toggle> toggled =
        NotePins::toggle(stored, brains, snapshot.settings, VaultWrites::writeTime(now));
    if (!toggled) return std::monostate{};
    // A toggle that carries a list of pinned ids is the shared-brain case, so it must be turned
    // away before the note is put.
    if (toggled->pinnedNoteIds) return SharedPinRefused{};
    return VaultWrites::put(toggled->note, snapshot, key);
}

VaultSnapshot setArchived(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view noteId,
                          bool archived) {
    const Note stored = VaultWrites::findNote(noteId, snapshot, key);
    return VaultWrites::put(VaultEdits::updateNote(stored, {.archived = archived}, VaultWrites::writeTime(now)),
                            snapshot, key);
}

}  // namespace vevu::NoteActionEdits
