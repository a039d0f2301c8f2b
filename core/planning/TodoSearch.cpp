#include "planning/TodoSearch.hpp"

#include <algorithm>

#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Unaccented.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::TodoSearch {
namespace {

// The lookups one search builds once. A repeated id keeps its first entry.
// Names are kept folded, so a name shared by many todos is folded once.
struct Lookups {
    // The keys are views of the ids in the caller's vectors, and the note entries point at their
    // people lists, so a Lookups must not outlive those vectors or see them change.
    std::unordered_map<std::string_view, std::string> tagNames;
    std::unordered_map<std::string_view, std::string> personNames;
    std::unordered_map<std::string_view, const std::vector<std::string>*> notePeople;

    Lookups(const std::vector<Tag>& tags, const std::vector<VaultPerson>& people, const std::vector<Note>& notes) {
        tagNames.reserve(tags.size());
        for (const Tag& tag : tags) {
            // The check comes first so that a repeated id does not cost another fold; emplace
            // alone would also keep the first entry.
            if (!tagNames.contains(tag.id)) tagNames.emplace(tag.id, fold(tag.name));
        }
        personNames.reserve(people.size());
        for (const VaultPerson& person : people) {
            if (!personNames.contains(person.id)) personNames.emplace(person.id, fold(person.name));
        }
        notePeople.reserve(notes.size());
        for (const Note& note : notes) notePeople.emplace(note.id, &note.personIds);
    }
};

// A character (grapheme cluster) separates terms when its first scalar is
// white space.
bool isSeparator(std::string_view character) {
    const std::u32string scalars = text::toUtf32(character);
    return !scalars.empty() && text::isUnicodeWhiteSpace(scalars.front());
}

bool isMarker(std::string_view character) { return character == "#" || character == "@"; }

// The term a piece of the query gives: its leading "#" and "@" dropped, the
// rest folded.
std::string termOf(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
    // Only leading markers go: "##work" gives "work", "a#b" stays whole, and a lone "#" gives an
    // empty term, which the caller drops.
    begin = std::find_if_not(begin, end, [](const std::string& c) { return isMarker(c); });
    std::string rest;
    for (auto it = begin; it != end; ++it) rest += *it;
    return fold(rest);
}

// The folded texts of one todo. Title and item titles are folded here, into
// one buffer reused from todo to todo; tag and people names come folded from
// the lookups.
class TodoTexts {
public:
    void gather(const Todo& todo, const TodoItemsById& items, const Lookups& lookups) {
        buffer_.clear();
        ends_.clear();
        borrowed_.clear();
        addFolded(todo.title);
        if (const auto found = items.find(todo.id); found != items.end()) {
            for (const TodoItem& item : found->second) addFolded(item.title);
        }
        if (todo.tagIds) gatherTags(*todo.tagIds, lookups);
        if (todo.noteId) gatherNotePeople(*todo.noteId, lookups);
    }

    // Each text is searched on its own: a term never matches across two.
    bool contains(std::string_view term) const {
        // The ends cut the buffer back into its texts. With "buy milk" and "call ann" the buffer
        // is "buy milkcall ann" and the ends are 8 and 16, so "kcall" is found in neither slice.
        std::size_t begin = 0;
        for (std::size_t end : ends_) {
            if (std::string_view(buffer_).substr(begin, end - begin).find(term) != std::string_view::npos) return true;
            begin = end;
        }
        return std::any_of(borrowed_.begin(), borrowed_.end(),
                           [term](const std::string* text) { return text->find(term) != std::string::npos; });
    }

private:
    void addFolded(std::string_view text) {
        // Has to fold as fold does, since the terms come from there. The end is taken after
        // appending because folding can change the byte length.
        text::appendUnaccentedLowercase(buffer_, text);
        ends_.push_back(buffer_.size());
    }

    void gatherTags(const std::vector<std::string>& tagIds, const Lookups& lookups) {
        for (const std::string& tagId : tagIds) {
            // An id without a known tag is skipped, so it adds nothing to search.
            if (const auto tag = lookups.tagNames.find(tagId); tag != lookups.tagNames.end()) {
                borrowed_.push_back(&tag->second);
            }
        }
    }

    void gatherNotePeople(const std::string& noteId, const Lookups& lookups) {
        const auto note = lookups.notePeople.find(noteId);
        if (note == lookups.notePeople.end()) return;
        for (const std::string& personId : *note->second) {
            if (const auto person = lookups.personNames.find(personId); person != lookups.personNames.end()) {
                borrowed_.push_back(&person->second);
            }
        }
    }

    std::string buffer_;
    std::vector<std::size_t> ends_;
    // Points at names owned by the Lookups, which must stay alive and unchanged while this object
    // is searched.
    std::vector<const std::string*> borrowed_;
};

}  // namespace

std::string fold(std::string_view text) { return text::unaccentedLowercase(text); }

std::string strippingMarks(std::string_view text) { return text::withoutNonspacingMarks(text); }

std::vector<std::string> terms(std::string_view query) {
    // Splitting by grapheme keeps a combining mark with its base, so a "#" carrying an accent is
    // not taken for a marker.
    const std::vector<std::string> characters = text::graphemes(query);
    std::vector<std::string> found;
    auto pieceStart = characters.begin();
    // The loop has no end condition because the end must also close the last piece; the break then
    // leaves before the iterator would step past it.
    for (auto it = characters.begin();; ++it) {
        const bool atEnd = it == characters.end();
        if (!atEnd && !isSeparator(*it)) continue;
        // Neighbouring separators leave an empty piece, which is skipped.
        if (pieceStart != it) {
            std::string term = termOf(pieceStart, it);
            if (!term.empty()) found.push_back(std::move(term));
        }
        if (atEnd) break;
        pieceStart = std::next(it);
    }
    return found;
}

std::vector<Todo> filter(const std::vector<Todo>& todos, std::string_view query, const TodoItemsById& items,
                         const std::vector<Tag>& tags, const std::vector<VaultPerson>& people,
                         const std::vector<Note>& notes) {
    const std::vector<std::string> wanted = terms(query);
    // A query that is blank or only markers filters nothing and returns the whole list, without
    // building the lookups.
    if (wanted.empty()) return todos;
    const Lookups lookups(tags, people, notes);
    TodoTexts texts;
    std::vector<Todo> matching;
    for (const Todo& todo : todos) {
        texts.gather(todo, items, lookups);
        const bool matchesAll = std::all_of(wanted.begin(), wanted.end(),
                                            [&texts](const std::string& term) { return texts.contains(term); });
        if (matchesAll) matching.push_back(todo);
    }
    return matching;
}

}  // namespace vevu::TodoSearch
