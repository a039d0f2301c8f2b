// What a rich-text controller's `onEdit` receives: the document after the
// edit pass. It is converted from the editor text when first read, and kept
// until the text next changes, so that a receiver that only notes the edit
// (and reads the document after a pause) costs nothing per keystroke in a
// long note. Read it during the call, before starting another edit from it.
#pragma once

#include "model/TipTapDoc.hpp"

namespace vevu {

class RichTextController;

class RichEditedDocument {
public:
    // The controller's document(): the conversion of its whole text.
    [[nodiscard]] const TipTapDoc& document() const;

private:
    friend class RichTextController;
    explicit RichEditedDocument(const RichTextController& controller) : controller_(controller) {}

    const RichTextController& controller_;
};

}  // namespace vevu
