// Matching notes against a query, and the reason of each hit.
#include "catalog/NoteSearch.hpp"

#include <unordered_map>

#include "model/TextEquality.hpp"
#include "platform/text/Collation.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::NoteSearch {
namespace {

// Curly and typewriter variants are typed interchangeably; search treats
// them as the plain marks.
const text::StaticRegex apostrophes("[\u2018\u2019\u201B\u2032\u02BC\u00B4`\uFF07]");

// One mark is matched at a time, so two marks in a row become two plain ones.
const text::StaticRegex quotationMarks("[\u201C\u201D\u00AB\u00BB]");

// The candidate, folded, contains the already folded query.
bool folds(std::string_view candidate, std::string_view foldedQuery) {
    // Only the candidate is folded here, so that callers fold the query once for all candidates. A
    // query passed in with a curly apostrophe would miss, because the candidate's are already
    // straight.
    return text::localizedStandardContains(fold(candidate), foldedQuery);
}

// The first entry of each id wins.
template <class Row>
std::unordered_map<std::string, const Row*> firstById(const std::vector<Row>& rows) {
    // The map points into the rows, which must outlive it and stay in place.
    std::unordered_map<std::string, const Row*> byId;
    byId.reserve(rows.size());
    for (const Row& row : rows) byId.try_emplace(canonicalText(row.id), &row);
    return byId;
}

using FilesByNote = std::unordered_map<std::string, std::vector<const SearchFile*>>;

// Each group keeps the order of the input, which decides the file named when several match.
FilesByNote filesByNote(const std::vector<SearchFile>& files) {
    FilesByNote grouped;
    for (const SearchFile& file : files) grouped[canonicalText(file.noteId)].push_back(&file);
    return grouped;
}

// Gives null for an id that no row has, so a note may list a tag or person that is gone; the
// caller skips it.
template <class Row>
const Row* lookUp(const std::unordered_map<std::string, const Row*>& byId, const std::string& id) {
    const auto found = byId.find(canonicalText(id));
    return found == byId.end() ? nullptr : found->second;
}

bool personMatches(const VaultPerson& person, std::string_view query) {
    // A missing company is tested as empty text. The query is not empty here, since an empty one
    // is answered before any reason is sought.
    if (folds(person.name, query) || folds(person.company.value_or(""), query)) return true;
    for (const std::string& email : person.emails()) {
        if (folds(email, query)) return true;
    }
    return false;
}

// Everything a hit may be found through besides the note's own text.
struct Lookups {
    std::unordered_map<std::string, const Tag*> tags;
    std::unordered_map<std::string, const VaultPerson*> people;
    FilesByNote files;
};

std::optional<NoteSearchReason> reasonFor(const Note& note, std::string_view query, const Lookups& lookups) {
    using Kind = NoteSearchReason::Kind;
    // The note's own order of tags decides: with "homework" before "work", the query "work" gives
    // "homework" as the reason.
    for (const std::string& id : note.tagIds) {
        const Tag* tag = lookUp(lookups.tags, id);
        if (tag && folds(tag->name, query)) return NoteSearchReason{Kind::tag, tag->name};
    }
    for (const std::string& id : note.personIds) {
        const VaultPerson* person = lookUp(lookups.people, id);
        // The reason carries the name even when the company or an email matched: "bakery" found in
        // the company still reads "Mentions Ada".
        if (person && personMatches(*person, query)) return NoteSearchReason{Kind::person, person->name};
    }
    const auto files = lookups.files.find(canonicalText(note.id));
    if (files == lookups.files.end()) return std::nullopt;
    // Every transcript is tried before any file name.
    for (const SearchFile* file : files->second) {
        if (folds(file->transcript.value_or(""), query)) return NoteSearchReason{Kind::transcript, file->filename};
    }
    for (const SearchFile* file : files->second) {
        if (folds(file->filename, query)) return NoteSearchReason{Kind::file, file->filename};
    }
    return std::nullopt;
}

}  // namespace

std::string fold(std::string_view text) {
    // Folding text that is already folded changes nothing, as the plain marks put in are not among
    // those replaced.
    const std::string trimmed = text::trimSpacesAndLineEnds(text);
    return quotationMarks.replaceAll(apostrophes.replaceAll(trimmed, "'"), "\"");
}

bool matches(std::string_view title, std::string_view body, std::string_view query) {
    // The query may come as typed; one made of white space alone folds to nothing and matches
    // every note.
    const std::string folded = fold(query);
    return folded.empty() || folds(title, folded) || folds(body, folded);
}

std::vector<Note> visible(const std::vector<Note>& notes, std::string_view query, const NoteScope& scope,
                          const std::vector<Tag>& tags, const std::vector<Brain>& brains) {
    const std::string folded = fold(query);
    std::vector<Note> shown;
    // The scoped notes are copies, so a match can be moved out without touching the caller's list.
    for (Note& note : scoped(notes, scope, tags, brains)) {
        if (folded.empty() || folds(note.title, folded) || folds(note.plainText, folded)) {
            shown.push_back(std::move(note));
        }
    }
    return shown;
}

std::vector<NoteSearchHit> hits(const std::vector<Note>& notes, std::string_view query, const std::vector<Tag>& tags,
                                const std::vector<VaultPerson>& people, const std::vector<SearchFile>& files,
                                const NoteScope& scope, const std::vector<Brain>& brains) {
    const std::string folded = fold(query);
    std::vector<Note> inScope = scoped(notes, scope, tags, brains);
    std::vector<NoteSearchHit> found;
    found.reserve(inScope.size());
    if (folded.empty()) {
        // Returns before the lookup maps are built, which an empty query has no use for.
        for (Note& note : inScope) found.push_back(NoteSearchHit{std::move(note)});
        return found;
    }
    // Built once for all notes. The maps hold pointers into the caller's lists, which stay in
    // place for the whole call.
    const Lookups lookups{firstById(tags), firstById(people), filesByNote(files)};
    for (Note& note : inScope) {
        // A title or text match ends the search for this note, so its hit has no reason even if a
        // tag matches too.
        if (folds(note.title, folded) || folds(note.plainText, folded)) {
            found.push_back(NoteSearchHit{std::move(note)});
        } else if (auto reason = reasonFor(note, folded, lookups)) {
            // The reason was worked out before the note is moved and owns its text, so it does not
            // depend on the note.
            found.push_back(NoteSearchHit{std::move(note), std::move(reason)});
        }
    }
    return found;
}

}  // namespace vevu::NoteSearch
