// The pointing hand over links in an editable text edit. Qt shows it only
// over the links of read-only text; the editor's links are anchors in the
// mirror's formats (editor/RichFormats.hpp), so this follows the mouse and
// asks the edit for the anchor under it.
#pragma once

class QTextEdit;

namespace vevu {

// Installs the behaviour for the life of `edit`.
void showPointingHandOverLinks(QTextEdit& edit);

}  // namespace vevu
