/*
 * Owns its notes by value, so copying it copies the whole list.
 */
#pragma once

#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {

struct SharedBrainContents {
    std::vector<Note> notes;
};

}  // namespace vevu
