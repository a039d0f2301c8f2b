// A thought card's content revision for the lazy list: it changes whenever
// what the card shows of its note changes, or the card's other inputs (the
// selection, the search, everything else the screen counts in `context`).
// Cheap enough to work out for every note of a large vault.
#pragma once

#include <cstdint>
#include <string_view>

#include "Vevu/screens/common/RowRevision.hpp"
#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {

[[nodiscard]] std::uint64_t noteRevision(const Note& note);
[[nodiscard]] std::uint64_t cardRevision(const Note& note, bool selected, std::uint64_t context);

}  // namespace vevu
