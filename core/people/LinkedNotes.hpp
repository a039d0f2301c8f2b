// The thoughts that link a person, as the person's page lists them.
#pragma once

#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules {

// The notes that list the person's id, leaving out archived notes and habit
// notes (any habit id, an empty one too); newest `createdAt` first, equal
// times by id in ascending order.
[[nodiscard]] std::vector<Note> linkedNotes(const VaultPerson& person, const std::vector<Note>& notes);

}  // namespace vevu::PeopleRules
