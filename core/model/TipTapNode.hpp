#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {

// One node of a note body's document tree, in the JSON form of the web
// editor: a type name and, as the node needs them, text, children,
// attributes and marks. Node and mark types this system does not interpret
// pass through unchanged.
//
// Absent and empty differ: no "content" is not an empty "content", no
// "text" is not "", and they encode differently.
//
// Trees can nest as deep as the text they were imported from, so copying,
// comparing, coding and destroying walk the tree without recursion.
struct TipTapNode {
    std::string type;
    std::optional<std::string> text;
    std::optional<std::vector<TipTapNode>> content;
    std::optional<JSONValue> attrs;
    std::optional<JSONArray> marks;

    explicit TipTapNode(std::string type, std::optional<std::string> text = std::nullopt,
                        std::optional<std::vector<TipTapNode>> content = std::nullopt,
                        std::optional<JSONValue> attrs = std::nullopt, std::optional<JSONArray> marks = std::nullopt);
    TipTapNode(const TipTapNode& other);
    TipTapNode(TipTapNode&& other) noexcept = default;
    TipTapNode& operator=(const TipTapNode& other);
    TipTapNode& operator=(TipTapNode&& other) noexcept = default;
    ~TipTapNode();

    // Reads a node; "type" must be a string, "text" a string, "content" an
    // array of nodes, "marks" an array; "attrs" may be any value. A null
    // optional field reads as absent; other keys are dropped. Throws
    // JSONDecodeError naming the path of the first fault.
    [[nodiscard]] static TipTapNode fromJSON(const JSONValue& json);
    // Reads JSON text; throws JSONParseError or JSONDecodeError.
    [[nodiscard]] static TipTapNode fromJSONText(std::string_view text);
    // Keys in the order type, text, content, attrs, marks; absent fields are
    // left out, an empty content is written as [].
    [[nodiscard]] JSONValue toJSON() const;
    // Throws JSONEncodeError when an attribute or mark holds a number JSON
    // cannot write.
    [[nodiscard]] std::string toJSONText(JSONWriteOptions options = {}) const;

    // Field by field: type and text by canonical equivalence, children in
    // order, attrs and marks by JSON value equality.
    friend bool operator==(const TipTapNode& a, const TipTapNode& b);
};

// The node's children; none when it has no content.
[[nodiscard]] inline std::span<const TipTapNode> childNodes(const TipTapNode& node) noexcept {
    return node.content ? std::span<const TipTapNode>(*node.content) : std::span<const TipTapNode>();
}

}  // namespace vevu
