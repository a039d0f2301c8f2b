// Finding thoughts for the search field, and narrowing notes to the scope a
// window shows (live or archived, one brain with its sub-brains, one tag
// with its child tags, one person). Pure functions over the opened rows.
//
// Matching is the locale's "standard contains": case and accents are
// ignored ("cafe" finds "Café"), after both sides are folded (trimmed, curly
// apostrophes and quotation marks made straight).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalog/NoteSearchHit.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

// What part of the vault a list shows.
struct NoteScope {
    std::optional<std::string> selectedBrainId = std::nullopt;  // with its sub-brains
    bool archived = false;  // archived notes only (the brain is then not applied), else live ones only
    std::optional<std::string> tagId = std::nullopt;     // with its child tags
    std::optional<std::string> personId = std::nullopt;  // exactly this person
};

namespace NoteSearch {

// Trimmed of white space and line breaks; ‘ ’ ‛ ′ ʼ ´ ` ＇ become ' and
// “ ” « » become ". Case and accents are left to the containment test.
[[nodiscard]] std::string fold(std::string_view text);

// True when the folded query is empty, or the folded title, else the folded
// body, contains it.
[[nodiscard]] bool matches(std::string_view title, std::string_view body, std::string_view query);

// The tag and every tag below it, at any depth; the id is in the set even
// when no tag has it. A cycle of parent links ends the walk. Members are in
// canonical form (model/TextEquality canonicalText).
[[nodiscard]] std::unordered_set<std::string> tagAndChildren(std::string_view tagId, const std::vector<Tag>& tags);

// The brain and every brain that has it among its ancestors. Canonical
// members, like tagAndChildren.
[[nodiscard]] std::unordered_set<std::string> brainAndChildren(std::string_view brainId,
                                                               const std::vector<Brain>& brains);

// The positions in `notes` of the notes of the scope, in input order. Habit
// notes never show.
[[nodiscard]] std::vector<std::size_t> scopedPositions(const std::vector<Note>& notes, const NoteScope& scope,
                                                       const std::vector<Tag>& tags, const std::vector<Brain>& brains);

// The notes of the scope, in input order. Habit notes never show.
[[nodiscard]] std::vector<Note> scoped(const std::vector<Note>& notes, const NoteScope& scope,
                                       const std::vector<Tag>& tags, const std::vector<Brain>& brains);

// The scoped notes whose title or text matches the query, in input order.
[[nodiscard]] std::vector<Note> visible(const std::vector<Note>& notes, std::string_view query, const NoteScope& scope,
                                        const std::vector<Tag>& tags, const std::vector<Brain>& brains);

// One hit per scoped note that matches, in order: by title or text (no
// reason), else by one of its tags, people, recording transcripts or file
// names, tried in that order. An empty query gives every scoped note without
// reason. Where two tags or people share an id, the first one counts.
[[nodiscard]] std::vector<NoteSearchHit> hits(const std::vector<Note>& notes, std::string_view query,
                                              const std::vector<Tag>& tags, const std::vector<VaultPerson>& people,
                                              const std::vector<SearchFile>& files, const NoteScope& scope,
                                              const std::vector<Brain>& brains);

// The searchable form of the vault's attachment rows, in order. A row whose
// file name does not open as UTF-8 text is left out; a transcript that does
// not open is left absent. Never fails.
[[nodiscard]] std::vector<SearchFile> files(const std::vector<StoredAttachment>& attachments, const SymmetricKey& key);

}  // namespace NoteSearch
}  // namespace vevu
