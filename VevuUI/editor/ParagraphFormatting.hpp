// One paragraph of a styling pass in a Qt document: writing its block
// format, the character formats of its runs and its objects, and telling
// whether the document already shows them. A paragraph already shown is not
// written again, since every write makes Qt lay the paragraph out anew.
#pragma once

#include <cstddef>

#include "editor/FormatCache.hpp"
#include "editor/RichObjects.hpp"
#include "editor/StyledText.hpp"
#include "kit/Appearance.hpp"

class QTextCursor;
class QTextDocument;

namespace vevu {

// Qt counts positions in int; no document it holds reaches past that.
[[nodiscard]] int documentPosition(std::size_t offset);

// The paragraph's block format, the looks of its runs (its line end
// included) and its objects, written at the paragraph's place. The formats
// come from `formats`.
void writeParagraph(QTextCursor& cursor, const StyledParagraph& paragraph, RichObjectRegistry& objects,
                    FormatCache& formats);

// The format an empty block shows its caret in, and that Qt gives the block
// whose line end a selection reaches: the look of its first run.
void writeBlockCharFormat(QTextCursor& cursor, const StyledParagraph& paragraph, Appearance appearance,
                          FormatCache& formats);

// True when the document's block at the paragraph already carries what
// writeParagraph would write: the paragraph's block format, and the format
// of each character before its line end (the line end's own format shows as
// the block character format of the block after it).
[[nodiscard]] bool showsParagraph(const QTextDocument& document, const StyledParagraph& paragraph,
                                  RichObjectRegistry& objects, FormatCache& formats);

// True when writeBlockCharFormat would change nothing.
[[nodiscard]] bool showsBlockCharFormat(const QTextDocument& document, const StyledParagraph& paragraph,
                                        Appearance appearance, FormatCache& formats);

}  // namespace vevu
