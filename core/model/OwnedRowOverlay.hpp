// The row overlay of RowOverlay.hpp on typed JSON the caller gives up, for a
// writer that made the JSON only to lay it over its raw row: the typed
// members become the result's instead of being copied first.
#pragma once

#include "model/RowOverlay.hpp"

namespace vevu {

// overlayRowWith(&typed, raw, normalize), taking `typed`.
[[nodiscard]] JSONValue overlayOwnedRowWith(JSONValue typed, const JSONValue& raw, const RowNormalizer& normalize);

}  // namespace vevu
