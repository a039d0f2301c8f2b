// How a table's columns share the width of the line: a pure function of the
// columns' natural widths, so the rule can be checked without measuring text.
#pragma once

#include <vector>

namespace vevu {

// No column is narrower than this, padding included.
inline constexpr double minimumColumnWidth = 40;
// Columns are shrunk only while they overshoot by more than this.
inline constexpr double columnWidthTolerance = 0.5;

// The column widths for an available width. When the columns overshoot it,
// those wider than the floor, max(40, available / columns), give up the
// excess in even shares, none below the floor; the result can stay wider than
// the available width. The loop makes at most one round per column plus one,
// whatever remainder floating point leaves. An available width that is not a
// finite number leaves the widths as they are.
[[nodiscard]] std::vector<double> fitColumns(std::vector<double> widths, double available);

}  // namespace vevu
