/*
 * Gives the search values their equality and puts a reason into words around its stored text.
 */
#include "catalog/NoteSearchHit.hpp"

#include "model/RowFields.hpp"

namespace vevu {

bool operator==(const SearchFile& a, const SearchFile& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.noteId, b.noteId) && same(a.filename, b.filename) &&
           same(a.transcript, b.transcript);
}

std::string NoteSearchReason::label() const {
    switch (kind) {
        case Kind::tag: return "Tagged #" + text;
        case Kind::person: return "Mentions " + text;
        case Kind::transcript: return "In the " + text + " transcript";
        case Kind::file: return "Attachment " + text;
    }
    // Reached only by a kind outside the enum, since each named case returns above.
    return text;
}

bool operator==(const NoteSearchReason& a, const NoteSearchReason& b) {
    return a.kind == b.kind && textEqual(a.text, b.text);
}

// Hits of one note with different reasons differ, although their id() is the same.
bool operator==(const NoteSearchHit& a, const NoteSearchHit& b) { return a.note == b.note && a.reason == b.reason; }

}  // namespace vevu
