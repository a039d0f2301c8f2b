#include "editor/ColumnFitting.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vevu {

std::vector<double> fitColumns(std::vector<double> widths, double available) {
    if (widths.empty() || !std::isfinite(available)) return widths;
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    double excess = total - available;
    if (!(excess > columnWidthTolerance)) return widths;

    const double floor = std::max(minimumColumnWidth, available / static_cast<double>(widths.size()));
    // Each round either settles the excess or brings a column down to the
    // floor, which leaves it out of every later round.
    for (std::size_t round = 0; round <= widths.size() && excess > columnWidthTolerance; ++round) {
        const auto shrinkable = static_cast<std::size_t>(
            std::count_if(widths.begin(), widths.end(), [floor](double width) { return width > floor; }));
        if (shrinkable == 0) break;
        const double share = excess / static_cast<double>(shrinkable);
        for (double& width : widths) {
            if (!(width > floor)) continue;
            const double cut = std::min(width - floor, share);
            width -= cut;
            excess -= cut;
        }
    }
    return widths;
}

}  // namespace vevu
