// Unwrapping brain keys and decrypting a scope for the screens.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "catalog/NoteSearch.hpp"
#include "crypto/Seal.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/TipTapDoc.hpp"
#include "shared/SharedBrains.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedBrains {

namespace {

// The brains of the share with the scope's sharing fields; the share's root
// (the first brain without a parent) takes the scope's name and look.
std::vector<Brain> sharedBrainRows(const SharedBrainScope& scope, double now) {
    // A share without brain rows still gets one brain, made from the scope, so there is something
    // to show. Its creation time is `now` without the fraction: 1712.9 becomes 1712.
    if (scope.rows.brains.empty()) {
        Brain brain = Brain::personal(scope.id, scope.name, scope.color, scope.emoji, std::nullopt, std::trunc(now));
        brain.sharedId = scope.id;
        brain.sharedRole = scope.role;
        return {std::move(brain)};
    }
    // Works on a copy, so the scope's stored rows keep their own values.
    std::vector<Brain> brains = scope.rows.brains;
    for (Brain& brain : brains) {
        brain.sharedId = scope.id;
        brain.sharedRole = scope.role;
        brain.sharedToken = scope.token;
        brain.keyEpoch = scope.keyEpoch;
        brain.sharedRevision = scope.revision;
    }
    // Only the first brain without a parent is renamed. If every brain has a parent, none is, and
    // end() must not be dereferenced.
    const auto root = std::ranges::find_if(brains, [](const Brain& brain) { return !brain.parentId; });
    if (root != brains.end()) {
        root->name = scope.name;
        root->color = scope.color;
        root->emoji = scope.emoji;
    }
    return brains;
}

SharedBrainContents lockedContents(const SharedBrainScope& scope, std::vector<Brain> brains) {
    SharedBrainContents contents;
    contents.id = scope.id;
    contents.name = scope.name;
    contents.color = scope.color;
    contents.emoji = scope.emoji;
    contents.role = scope.role;
    contents.locked = true;
    contents.brains = std::move(brains);
    contents.members = scope.members;
    contents.unread = scope.unread;
    contents.writable = false;
    return contents;
}

// A sort key for creation times: not-a-number sorts as the oldest.
double creationKey(double createdAt) {
    // Not-a-number compares false with everything, which would break the consistent ordering that
    // sorting requires.
    return std::isnan(createdAt) ? -std::numeric_limits<double>::infinity() : createdAt;
}

// Filters on the plain fields first and decrypts last, so deleted and habit rows cost no
// decryption.
std::vector<Note> openNotes(const VaultSnapshot& rows, const SymmetricKey& key) {
    // Each note's latest deletion time.
    IdMap<double> deletedAt;
    if (rows.deletedNotes) {
        for (const Tombstone& tombstone : *rows.deletedNotes) {
            const IdKey id(tombstone.id);
            const auto [entry, added] = deletedAt.try_emplace(std::string(id.view()), tombstone.deletedAt);
            // An id may have several tombstones: deletions at 100 and 250 count as 250, whichever
            // comes first.
            if (!added) entry->second = std::max(entry->second, tombstone.deletedAt);
        }
    }
    // Reserved: a row type without a non-throwing move would be copied
    // whenever the list grows.
    std::vector<Note> notes;
    notes.reserve(rows.notes.size());
    for (const StoredNote& stored : rows.notes) {
        // With a deletion at 250, a note changed at 250 stays hidden and one changed at 251 shows.
        // The negated form also hides a deleted note whose change time is not a number.
        const double* deleted = findId(deletedAt, stored.id);
        // A note shows only when changed strictly after its latest deletion.
        if (deleted && !(stored.updatedAt > *deleted)) continue;
        if (stored.habitId) continue;
        try {
            notes.push_back(Seal::openNote(stored, key).note);
        } catch (const std::exception&) {
            // Sealed with another key, or damaged: this note alone is left out.
        }
    }
    // Newest first. The sort is stable, so notes with equal creation times keep their row order.
    std::ranges::stable_sort(
        notes, [](const Note& a, const Note& b) { return creationKey(a.createdAt) > creationKey(b.createdAt); });
    return notes;
}

std::vector<Todo> openTodos(const SharedBrainScope& scope, const SymmetricKey& key) {
    IdSet deleted;
    if (scope.rows.deletedTodos) {
        for (const Tombstone& tombstone : *scope.rows.deletedTodos) deleted.add(tombstone.id);
    }
    std::vector<Todo> todos;
    todos.reserve(scope.rows.todos.size());
    for (const StoredTodo& stored : scope.rows.todos) {
        if (deleted.contains(stored.id)) continue;
        try {
            todos.push_back(Seal::openTodo(stored, key));
        } catch (const std::exception&) {
            // Left out on its own.
        }
    }
    return SharedTodoWrites::overlay(std::move(todos), scope.pendingTodos);
}

// Tags have no tombstone check here: every row that opens is returned, in row order.
std::vector<Tag> openTags(const VaultSnapshot& rows, const SymmetricKey& key) {
    std::vector<Tag> tags;
    tags.reserve(rows.tags.size());
    for (const StoredTag& stored : rows.tags) {
        try {
            tags.push_back(Seal::openTag(stored, key));
        } catch (const std::exception&) {
            // A name that does not open or is not text: left out.
        }
    }
    return tags;
}

// Takes the notes that openNotes returned, so files of deleted, habit or unreadable notes do not
// turn up in a search.
std::vector<SearchFile> searchEntries(const std::vector<StoredAttachment>& attachments, const std::vector<Note>& notes,
                                      const SymmetricKey& key) {
    if (notes.empty()) return {};
    IdSet noteIds;
    for (const Note& note : notes) noteIds.add(note.id);
    std::vector<StoredAttachment> ofShownNotes;
    for (const StoredAttachment& attachment : attachments) {
        if (noteIds.contains(attachment.noteId)) ofShownNotes.push_back(attachment);
    }
    return NoteSearch::files(ofShownNotes, key);
}

}  // namespace

// Leaves out brains without a wrap or whose wrap does not open; open then receives no key for them
// and shows them locked. Without a private key the result is empty.
BrainKeys keys(const std::vector<SharedBrainScope>& scopes, const std::optional<crypto::P256PrivateKey>& privateKey) {
    BrainKeys keys;
    if (!privateKey) return keys;
    for (const SharedBrainScope& scope : scopes) {
        if (!scope.wrap) continue;
        try {
            SymmetricKey key = WrapKeys::unwrapBrainKey(*scope.wrap, *privateKey);
            const IdKey id(scope.id);
            // Stored under the IdKey form of the id, so lookups must use the same form. If two
            // scopes share an id, the later one that unwraps replaces the earlier.
            keys.insert_or_assign(std::string(id.view()), std::move(key));
        } catch (const std::exception&) {
            // Passed over: the brain opens locked.
        }
    }
    return keys;
}

// Builds the brains first because they need no key, so a locked share can still be listed with its
// name and look. With a key, rows that fail to open are dropped one by one and the brain still
// counts as unlocked.
SharedBrainContents open(const SharedBrainScope& scope, const std::optional<SymmetricKey>& key, double now) {
    std::vector<Brain> brains = sharedBrainRows(scope, now);
    if (!key) return lockedContents(scope, std::move(brains));
    std::vector<Note> notes = openNotes(scope.rows, *key);
    std::vector<StoredAttachment> attachments =
        scope.rows.attachments ? scope.rows.attachments->rows() : std::vector<StoredAttachment>{};
    // Must run before `notes` and `attachments` are moved into the contents below, since it reads
    // both.
    std::vector<SearchFile> searchFiles = searchEntries(attachments, notes, *key);
    SharedBrainContents contents{
        .id = scope.id,
        .name = scope.name,
        .color = scope.color,
        .emoji = scope.emoji,
        .role = scope.role,
        .locked = false,
        .brains = std::move(brains),
        .notes = std::move(notes),
        .todos = openTodos(scope, *key),
        .tags = openTags(scope.rows, *key),
        .attachments = std::move(attachments),
        .members = scope.members,
        .assignees = SharedTodoWrites::assignees(scope.rows),
        .unread = scope.unread,
        .writable = scope.paged,
        .pendingTodoIds = {},
        .searchFiles = std::move(searchFiles),
    };
    for (const PendingSharedTodo& pending : scope.pendingTodos) {
        contents.pendingTodoIds.insert(std::string(IdKey(pending.todoId).view()));
    }
    return contents;
}

}  // namespace vevu::SharedBrains
