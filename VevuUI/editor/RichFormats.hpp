// Looks and metrics as Qt formats: what the mirror document shows of the
// styling pass. Colours are resolved in an appearance, so the mirror writes
// its formats again when the appearance changes.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>
#include <string>

#include "editor/ParagraphMetrics.hpp"
#include "editor/RunLook.hpp"
#include "kit/Appearance.hpp"

namespace vevu {

// The application font, or the system's fixed font, at the look's pixel size,
// demi-bold for semibold, italic as asked (Qt slants a family without an
// italic face, so the upright font is never kept instead).
[[nodiscard]] QFont lookFont(const RunLook& look);

// The faint fill behind code and under a table's first row: the quaternary
// label colour at alpha 0.12.
[[nodiscard]] QColor faintFillColor(Appearance appearance);

// The character format of a run. A link shows in the accent text colour,
// underlined, as an anchor to its target.
[[nodiscard]] QTextCharFormat charFormat(const RunLook& look, const std::optional<std::string>& link,
                                         Appearance appearance);

// The block format of a paragraph: left margin = head indent, text indent =
// first-line indent - head indent, top margin = space before, bottom margin =
// space after, line spacing as extra line distance, and the tab stop where
// the paragraph's metrics put it.
[[nodiscard]] QTextBlockFormat blockFormat(const ParagraphMetrics& metrics);

// The direction Qt resolves for a block of `text` when neither its format nor
// its document sets one: that of its first strong character (surrogate pairs
// read as one), left to right when it has none.
[[nodiscard]] Qt::LayoutDirection firstStrongDirection(QStringView text);

}  // namespace vevu
