#include "writes/RenameMentions.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include "crypto/Seal.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "model/TextEquality.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "writes/RawRows.hpp"
#include "writes/WritePrimitives.hpp"
#include "writes/mentions/MentionRewrite.hpp"

namespace vevu::VaultWrites::detail {

namespace {

// Longest first, counted in characters, so that a token never replaces the
// start of a longer one that is also to go; equal lengths keep their order.
std::vector<std::string> longestFirst(std::vector<std::string> tokens) {
    // For "#art" and "#artist" the counts are 4 and 7, so "#artist" comes first. Each count is
    // taken once here rather than on every comparison of the sort.
    std::vector<std::pair<std::size_t, std::string>> counted;
    counted.reserve(tokens.size());
    // std::move is only a cast here: the text leaves the token when the pair is built, after
    // graphemeCount has read it, whichever argument is evaluated first.
    for (std::string& token : tokens) counted.emplace_back(text::graphemeCount(token), std::move(token));
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(counted.size());
    for (auto& [count, token] : counted) sorted.push_back(std::move(token));
    return sorted;
}

// The rows a rename changes, opened, each stored once at the end: a row
// stored again goes in place of the first row with its id, as the stores of
// single rows do, and every raw row is rebuilt in one pass.
class ChangedRows {
public:
    // Keeps references to the snapshot and the key, so both must outlive this object. The position
    // maps are built once and hold only while no row is added, removed or reordered.
    ChangedRows(const VaultSnapshot& snapshot, const SymmetricKey& key, double at)
        : snapshot_(snapshot),
          key_(key),
          at_(at),
          firstNote_(firstPositions(snapshot.notes.rows())),
          firstTodo_(firstPositions(snapshot.todos.rows())) {}

    // The id has to be that of a row in the snapshot, since the position looked up is used
    // directly. Putting the same id again replaces what was collected for it.
    void putNote(Note thought) {
        requireUnsharedBrain(thought.brainId, snapshot_);
        const std::size_t position = *findId(firstNote_, thought.id);
        notes_.insert_or_assign(position, std::move(thought));
    }

    // The todo, with the thought it is linked to stamped along.
    void putTodo(Todo todo) {
        const std::size_t* note = todo.noteId ? findId(firstNote_, *todo.noteId) : nullptr;
        requireUnsharedBrain(note ? snapshot_.notes[*note].brainId : todo.brainId, snapshot_);
        const std::size_t position = *findId(firstTodo_, todo.id);
        todos_.insert_or_assign(position, std::move(todo));
        if (note) stamp(*note);
    }

    // The rows sealed into the snapshot the rows were read from.
    void storeInto(VaultSnapshot& snapshot) const {
        std::vector<std::size_t> notes;
        for (const auto& [position, thought] : notes_) {
            snapshot.notes[position] = Seal::note(thought, key_);
            notes.push_back(position);
        }
        // The raw rows are rebuilt from the typed rows just sealed, so this has to follow the loop
        // that stores them.
        snapshot.rawNotes = syncRawRows(snapshot.notes, notes, std::move(snapshot.rawNotes));
        std::vector<std::size_t> todos;
        for (const auto& [position, todo] : todos_) {
            snapshot.todos[position] = Seal::todo(todo, key_);
            todos.push_back(position);
        }
        snapshot.rawTodos = syncRawRows(snapshot.todos, todos, std::move(snapshot.rawTodos));
    }

private:
    void stamp(std::size_t position) {
        // A thought already collected only gets the time: opening its stored row again would bring
        // back the text from before the rewrite.
        if (const auto changed = notes_.find(position); changed != notes_.end()) {
            changed->second.updatedAt = at_;
            return;
        }
        // Exceptions from openNote pass through, so a linked thought that does not open fails the
        // write.
        Note thought = openNote(snapshot_.notes[position], key_);
        thought.updatedAt = at_;
        putNote(std::move(thought));
    }

    const VaultSnapshot& snapshot_;
    const SymmetricKey& key_;
    double at_;
    IdMap<std::size_t> firstNote_;
    IdMap<std::size_t> firstTodo_;
    std::map<std::size_t, Note> notes_;  // by position, to store in order
    std::map<std::size_t, Todo> todos_;
};

}  // namespace

// Compares lower-cased forms: with the replacement "#Art", both "#art" and "#ART" are dropped. If
// no token is left, rewriteMentions returns the snapshot unchanged.
RenameTokens tokensToReplace(const std::vector<std::string>& old, std::string replacement) {
    UniqueIds unique;
    for (const std::string& token : old) unique.add(token);
    std::vector<std::string> tokens = unique.take();
    const std::string lowered = text::lowercased(replacement);
    std::erase_if(tokens, [&](const std::string& token) { return textEqual(text::lowercased(token), lowered); });
    return RenameTokens{longestFirst(std::move(tokens)), std::move(replacement)};
}

IdSet sharedBrainIds(const std::vector<Brain>& brains) {
    IdSet ids;
    for (const Brain& brain : brains) {
        if (brain.sharedId) ids.add(brain.id);
    }
    return ids;
}

std::optional<Note> openedOrNone(const StoredNote& stored, const SymmetricKey& key) {
    // Only these three kinds of failure become an absent result; other exceptions still reach the
    // caller.
    try {
        return openNote(stored, key);
    } catch (const VevuCryptoError&) {
        return std::nullopt;
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

std::optional<Todo> openedOrNone(const StoredTodo& stored, const SymmetricKey& key) {
    try {
        return Seal::openTodo(stored, key);
    } catch (const VevuCryptoError&) {
        return std::nullopt;
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    }
}

VaultSnapshot rewriteMentions(const std::vector<Note>& thoughts, const RenameTokens& tokens, VaultSnapshot snapshot,
                              const SymmetricKey& key, double at) {
    if (tokens.old.empty()) return snapshot;
    const MentionRewrite::Rewriters rewrites(tokens.old, tokens.replacement);
    const IdSet shared = sharedBrainIds(snapshot.brains);

    ChangedRows changed(snapshot, key, at);
    for (const Note& thought : thoughts) {
        // The rewrite is a separate copy, so the original is there to compare with; a thought that
        // comes out equal is neither stamped nor sealed again.
        Note rewritten = rewrites.apply(thought);
        if (rewritten == thought) continue;
        rewritten.updatedAt = at;
        changed.putNote(std::move(rewritten));
    }
    for (const StoredTodo& stored : snapshot.todos) {
        if (shared.contains(stored.brainId)) continue;
        std::optional<Todo> todo = openedOrNone(stored, key);
        if (!todo) continue;
        std::string title = rewrites.apply(todo->title);
        if (title == todo->title) continue;
        todo->title = std::move(title);
        todo->updatedAt = at;
        changed.putTodo(std::move(*todo));
    }
    changed.storeInto(snapshot);
    return snapshot;
}

}  // namespace vevu::VaultWrites::detail
