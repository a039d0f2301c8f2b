// The opened notes of one shared brain, in stored order: all the stream
// needs of a shared brain. The shared-brain layer sits above this one and
// keeps a fuller value of an opened brain with a `notes` field of its own;
// the stream's functions take either (see StreamFeed::sharedLive).
#pragma once

#include <concepts>
#include <vector>

#include "model/Note.hpp"

namespace vevu {

struct SharedBrainNotes {
    std::vector<Note> notes;
};

// A value of one opened shared brain that holds its notes.
template <class Opened>
concept HoldsSharedNotes = requires(const Opened& opened) {
    { opened.notes } -> std::convertible_to<const std::vector<Note>&>;
};

}  // namespace vevu
