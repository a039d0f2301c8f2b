#include "Vevu/screens/window/CardRevision.hpp"

#include <bit>

namespace vevu {

std::uint64_t noteRevision(const Note& note) {
    std::uint64_t revision = textRevision(note.title);
    // The text by its length only: hashing every note's text would cost more
    // than the list it feeds, and an edit of the text moves updatedAt.
    revision = mixRevision(revision, note.plainText.size());
    revision = mixRevision(revision, textRevision(note.brainId));
    for (const std::string& id : note.tagIds) revision = mixRevision(revision, textRevision(id));
    for (const std::string& id : note.personIds) revision = mixRevision(revision, textRevision(id));
    revision = mixRevision(revision, std::bit_cast<std::uint64_t>(note.updatedAt));
    revision = mixRevision(revision, std::bit_cast<std::uint64_t>(note.createdAt));
    revision = mixRevision(revision, note.pinned ? (*note.pinned ? 2U : 1U) : 0U);
    revision = mixRevision(revision, note.archivedAt ? std::bit_cast<std::uint64_t>(*note.archivedAt) : 0U);
    revision = mixRevision(revision, note.datedAt ? std::bit_cast<std::uint64_t>(*note.datedAt) : 0U);
    return revision;
}

std::uint64_t cardRevision(const Note& note, bool selected, std::uint64_t context) {
    return mixRevision(mixRevision(noteRevision(note), selected ? 1U : 0U), context);
}

}  // namespace vevu
