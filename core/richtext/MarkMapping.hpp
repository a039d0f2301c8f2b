#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"
#include "richtext/Attributes.hpp"

// How the marks of a text node and the attributes of a text run stand for
// each other. The editor models bold, italic, underline, strike, code and
// links; every other mark rides along whole in `vevuOtherMarks`.
namespace vevu::RichTextModel {

// The link target of a link attribute value: a text is the target; anything
// else, absence included, is no link.
[[nodiscard]] std::optional<std::string> linkString(const std::optional<AttributeValue>& value);

// The attributes of a text run whose node carries `marks` (in order; a later
// mark of the same key wins). Marks the editor does not model, a link without
// a text "href" among them, are kept in order as the sorted-key JSON text of
// an array under `vevuOtherMarks` ("" when they cannot be written).
[[nodiscard]] Attributes attributesForMarks(const JSONArray& marks);

// The marks of a text node made from a run with `attributes`: the link, then
// bold, code, italic, strike, underline (whatever their values), then the
// other marks as stored. May be empty.
[[nodiscard]] JSONArray marksForAttributes(const Attributes& attributes);

}  // namespace vevu::RichTextModel
