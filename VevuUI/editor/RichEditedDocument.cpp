/*
 * Passes each read on to the controller and keeps no copy.
 */
#include "editor/RichEditedDocument.hpp"

#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

const TipTapDoc& RichEditedDocument::document() const { return controller_.document(); }

}  // namespace vevu
