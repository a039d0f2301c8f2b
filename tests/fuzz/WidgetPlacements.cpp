// The widget host's placement file as any process of the user may have left
// it: a text read as the list of placed cards. A list read holds at most
// maxPlacements cards, each of a known kind at a position within
// maxCoordinate, and writes back to a text that reads as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "widgets/VevuWidgets.hpp"
#include "widgets/WidgetPlacements.hpp"

using namespace vevu;
using namespace vevu::widgets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    const auto placements = decodePlacements(text);
    if (!placements) return 0;
    fuzz::require(placements->size() <= maxPlacements, "the list is capped");
    for (const WidgetPlacement& placement : *placements) {
        fuzz::require(VevuWidgetsBundle::widget(placement.kind).has_value(), "only known kinds are read");
        fuzz::require(std::abs(placement.x) <= maxCoordinate && std::abs(placement.y) <= maxCoordinate,
                      "positions stay on a desktop");
    }
    const auto again = decodePlacements(encodePlacements(*placements));
    fuzz::require(again && *again == *placements, "the written list reads back the same");
    return 0;
}
