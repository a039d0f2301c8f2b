#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/TipTapNode.hpp"

namespace vevu {

// A note body: the root of the document tree. Every document this system
// writes has the type "doc"; a decoded document's type is kept but not
// checked.
struct TipTapDoc {
    std::string type;
    std::vector<TipTapNode> content;

    TipTapDoc(std::string type, std::vector<TipTapNode> content);

    // "type" (a string) and "content" (an array of nodes) are both required;
    // null counts as missing. Other keys are dropped. Throws JSONDecodeError.
    [[nodiscard]] static TipTapDoc fromJSON(const JSONValue& json);
    // Reads JSON text; throws JSONParseError for text that is not JSON and
    // JSONDecodeError for JSON that is not a document. Nothing partial is
    // returned.
    [[nodiscard]] static TipTapDoc fromJSONText(std::string_view text);

    // Always both keys, "content" also when empty.
    [[nodiscard]] JSONValue toJSON() const;
    // Throws JSONEncodeError when an attribute or mark holds a number JSON
    // cannot write.
    [[nodiscard]] std::string toJSONText(JSONWriteOptions options = {}) const;

    friend bool operator==(const TipTapDoc& a, const TipTapDoc& b);
};

}  // namespace vevu
