#include "writes/TagMentions.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "parsing/CaptureParser.hpp"
#include "planning/Nesting.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "writes/RawRows.hpp"
#include "writes/WritePrimitives.hpp"
#include "writes/mentions/MentionRewrite.hpp"

namespace vevu::VaultWrites::detail {

namespace {

// The tag paths the thoughts' titles and texts type, in order.
std::vector<std::string> typedPaths(const std::vector<Note>& thoughts, const time::Calendar& calendar) {
    std::vector<std::string> paths;
    for (const Note& thought : thoughts) {
        for (const std::string* value : {&thought.title, &thought.plainText}) {
            if (text::isBlank(*value, text::TrimSet::spacesAndLineEnds)) continue;
            std::vector<std::string> found = CaptureParser::parse(*value, calendar, true, true).tagNames;
            std::move(found.begin(), found.end(), std::back_inserter(paths));
        }
    }
    return paths;
}

void addToken(UniqueIds& tokens, std::string_view path) {
    if (!path.empty()) tokens.add("#" + std::string(path));
}

// Longest first, counted in characters, so that a token never replaces the
// start of a longer one that is also to go; equal lengths keep their order.
std::vector<std::string> longestFirst(std::vector<std::string> tokens) {
    std::vector<std::pair<std::size_t, std::string>> counted;
    counted.reserve(tokens.size());
    for (std::string& token : tokens) counted.emplace_back(text::graphemeCount(token), std::move(token));
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(counted.size());
    for (auto& [count, token] : counted) sorted.push_back(std::move(token));
    return sorted;
}

// Every token, each compiled once for all the rows of the rename.
class Rewrites {
public:
    explicit Rewrites(const RenameTokens& tokens) {
        rewriters_.reserve(tokens.old.size());
        for (const std::string& token : tokens.old) rewriters_.emplace_back(token, tokens.replacement);
    }

    [[nodiscard]] std::string apply(std::string value) const {
        for (const MentionRewrite::Rewriter& rewriter : rewriters_) value = rewriter.apply(value);
        return value;
    }

    [[nodiscard]] Note apply(Note thought) const {
        for (const MentionRewrite::Rewriter& rewriter : rewriters_) {
            thought.title = rewriter.apply(thought.title);
            thought.plainText = rewriter.apply(thought.plainText);
            thought.body = rewriter.apply(thought.body);
        }
        return thought;
    }

private:
    std::vector<MentionRewrite::Rewriter> rewriters_;
};

IdSet sharedBrainIds(const std::vector<Brain>& brains) {
    IdSet ids;
    for (const Brain& brain : brains) {
        if (brain.sharedId) ids.add(brain.id);
    }
    return ids;
}

template <class Row>
IdMap<std::size_t> firstPositions(const std::vector<Row>& rows) {
    IdMap<std::size_t> first;
    first.reserve(rows.size());
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const IdKey key(rows[position].id);
        first.try_emplace(std::string(key.view()), position);
    }
    return first;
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

// The rows a rename changes, opened, each stored once at the end: a row
// stored again goes in place of the first row with its id, as the stores of
// single rows do, and every raw row is rebuilt in one pass.
class ChangedRows {
public:
    ChangedRows(const VaultSnapshot& snapshot, const SymmetricKey& key, double at)
        : snapshot_(snapshot),
          key_(key),
          at_(at),
          firstNote_(firstPositions(snapshot.notes)),
          firstTodo_(firstPositions(snapshot.todos)) {}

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
        if (const auto changed = notes_.find(position); changed != notes_.end()) {
            changed->second.updatedAt = at_;
            return;
        }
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

RenameTokens renameTokens(const TagRename& rename, const std::vector<Note>& thoughts, const time::Calendar& calendar) {
    UniqueIds tokens;
    addToken(tokens, Nesting::slugPath(rename.old.id, rename.oldTags));
    addToken(tokens, MentionCatalog::slugify(rename.old.name));
    const std::vector<std::string> paths = typedPaths(thoughts, calendar);
    const std::vector<std::optional<std::string>> ids =
        MentionCatalog::nodeIds(paths, MentionCatalog::nodes(rename.oldTags));
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (ids[index] && textEqual(*ids[index], rename.old.id)) {
            addToken(tokens, text::trimSpacesAndLineEnds(paths[index]));
        }
    }

    std::string path = Nesting::slugPath(rename.updated.id, rename.updatedTags);
    std::string replacement = "#" + (path.empty() ? rename.updated.name : path);
    const std::string lowered = text::lowercased(replacement);
    std::vector<std::string> old = tokens.take();
    std::erase_if(old, [&](const std::string& token) { return textEqual(text::lowercased(token), lowered); });
    return RenameTokens{longestFirst(std::move(old)), std::move(replacement)};
}

VaultSnapshot rewriteTagMentions(const TagRename& rename, VaultSnapshot snapshot, const SymmetricKey& key,
                                 const time::Calendar& calendar) {
    const IdSet shared = sharedBrainIds(snapshot.brains);
    std::vector<Note> thoughts;
    for (const StoredNote& stored : snapshot.notes) {
        const bool tagged = std::any_of(stored.tagIds.begin(), stored.tagIds.end(),
                                        [&](const std::string& id) { return textEqual(id, rename.old.id); });
        if (tagged && !shared.contains(stored.brainId)) thoughts.push_back(openNote(stored, key));
    }
    const RenameTokens tokens = renameTokens(rename, thoughts, calendar);
    if (tokens.old.empty()) return snapshot;
    const Rewrites rewrites(tokens);

    ChangedRows changed(snapshot, key, rename.at);
    for (Note& thought : thoughts) {
        Note rewritten = rewrites.apply(thought);
        if (rewritten == thought) continue;
        rewritten.updatedAt = rename.at;
        changed.putNote(std::move(rewritten));
    }
    for (const StoredTodo& stored : snapshot.todos) {
        if (shared.contains(stored.brainId)) continue;
        std::optional<Todo> todo = openedOrNone(stored, key);
        if (!todo) continue;
        std::string title = rewrites.apply(todo->title);
        if (title == todo->title) continue;
        todo->title = std::move(title);
        todo->updatedAt = rename.at;
        changed.putTodo(std::move(*todo));
    }
    changed.storeInto(snapshot);
    return snapshot;
}

}  // namespace vevu::VaultWrites::detail
