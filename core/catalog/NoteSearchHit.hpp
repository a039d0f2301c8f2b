// What note search returns: the files it searches, and each hit with the
// reason it matched when the match was not in the note's own title or text.
#pragma once

#include <optional>
#include <string>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {

// One attachment prepared for search, in clear.
struct SearchFile {
    std::string id;      // the attachment's id
    std::string noteId;  // the note that owns it
    std::string filename;
    std::optional<std::string> transcript = std::nullopt;  // absent when none, or it would not open

    // Every field; texts by canonical equivalence.
    friend bool operator==(const SearchFile& a, const SearchFile& b);
};

// Why a note matched when neither its title nor its text did.
struct NoteSearchReason {
    enum class Kind {
        tag,         // text: the tag's name as stored
        person,      // text: the person's name as stored
        transcript,  // text: the file name of the recording whose transcript matched
        file,        // text: the matching attachment's file name
    };
    Kind kind = Kind::tag;
    std::string text;

    // "Tagged #work", "Mentions Ada", "In the memo.m4a transcript",
    // "Attachment plan.pdf".
    [[nodiscard]] std::string label() const;

    // Case and text (canonical equivalence).
    friend bool operator==(const NoteSearchReason& a, const NoteSearchReason& b);
};

struct NoteSearchHit {
    Note note;
    std::optional<NoteSearchReason> reason = std::nullopt;  // absent for a title or text match

    // A hit is identified by its note.
    [[nodiscard]] const std::string& id() const noexcept { return note.id; }

    friend bool operator==(const NoteSearchHit& a, const NoteSearchHit& b);
};

}  // namespace vevu
