// The check shared by the document targets: a note body turned into editor
// text and back settles after that one pass, and the editor text keeps the
// conventions the editor's repair pass restores.
#pragma once

#include "model/TipTapDoc.hpp"

namespace vevu::fuzz {

// Runs the body through the editor text twice and through the plain-text and
// body-splitting readers; stops the run when the second pass changes what
// the first gave.
void checkSettles(const TipTapDoc& body);

}  // namespace vevu::fuzz
