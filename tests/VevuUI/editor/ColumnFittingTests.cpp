/*
 * Checks how fitColumns shrinks table columns to an available width, first against exact widths
 * from a table of cases, then by rules that must hold for many column counts and odd widths. The
 * second test needs no expected widths: it recomputes the floor and accepts a result that fits or
 * has nothing left to give.
 */
#include "editor/ColumnFitting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace vevu;

namespace {

double total(const std::vector<double>& widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); }

}  // namespace

TEST(ColumnFitting, OvershootingColumnsShareTheCutDownToTheFloor) {
    struct Case {
        const char* name;
        std::vector<double> natural;
        double available;
        std::vector<double> fitted;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The floor is the larger of 40 and the available width over the column count. For {400, 400,
    // 40} in 300 it is 100: the 40 column is under it and gives nothing, so the other two share
    // the cut of 540, 270 each, and end at 130.
    const Case cases[] = {
        {"fits", {100, 50}, 200, {100, 50}},
        {"within the tolerance", {100, 100.5}, 200, {100, 100.5}},
        {"even cut", {200, 200}, 300, {150, 150}},
        {"narrow column keeps its width", {40, 300}, 200, {40, 160}},
        // Floor 100: the wide column gives all it can, the other the rest.
        {"second round", {110, 300}, 200, {100, 100}},
        {"floor is the fair share", {400, 400, 40}, 300, {130, 130, 40}},
        // Many narrow columns stay wider than the line.
        {"stays wider", {50, 50, 50, 50, 50, 50}, 120, {40, 40, 40, 40, 40, 40}},
        {"nothing to cut", {40, 40}, 10, {40, 40}},
        {"zero width", {80, 60}, 0, {40, 40}},
        {"negative width", {80, 60}, -500, {40, 40}},
        {"no number", {80, 60}, nan, {80, 60}},
        {"infinite", {80, 60}, inf, {80, 60}},
        {"no columns", {}, 100, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> fitted = fitColumns(c.natural, c.available);
        // Stops on a size mismatch, since the loop below indexes both vectors.
        ASSERT_EQ(fitted.size(), c.fitted.size()) << c.name;
        for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_NEAR(fitted[i], c.fitted[i], 1e-9) << c.name << " " << i;
    }
}

TEST(ColumnFitting, TheLoopEndsWhateverRemainderIsLeft) {
    // Widths and shares that leave floating-point remainders in every round.
    for (const std::size_t columns : {3U, 7U, 13U, 97U, 1000U}) {
        std::vector<double> natural(columns);
        for (std::size_t i = 0; i < columns; ++i) natural[i] = 41 + std::fmod(static_cast<double>(i) * 1.0 / 3, 77.7);
        for (const double available : {1.0 / 3, 100.1, 1000.0 / 7, 3333.3}) {
            const std::vector<double> fitted = fitColumns(natural, available);
            const double floor = std::max(minimumColumnWidth, available / static_cast<double>(columns));
            for (std::size_t i = 0; i < columns; ++i) {
                // A column already under the floor is not widened, hence the smaller of the two: 3
                // columns in 3333.3 have a floor of 1111.1, far above their widths near 41.
                EXPECT_GE(fitted[i], std::min(natural[i], floor) - 1e-9);
                EXPECT_LE(fitted[i], natural[i]);
            }
            // Either it fits within the tolerance, or every column that
            // could give has reached the floor.
            const bool fits = total(fitted) - available <= columnWidthTolerance + 1e-9;
            const bool allAtFloor =
                std::all_of(fitted.begin(), fitted.end(), [floor](double width) { return width <= floor + 1e-9; });
            EXPECT_TRUE(fits || allAtFloor) << columns << " " << available;
        }
    }
}
