#pragma once

#include "model/JSONValue.hpp"
#include "model/TipTapNode.hpp"

// The JSON coding of document nodes, walked with explicit work lists so that
// a deeply nested tree never deepens the call stack.
namespace vevu::tiptap {

// Throws JSONDecodeError with the path of the first fault.
[[nodiscard]] TipTapNode decodeNode(const JSONValue& json);
[[nodiscard]] JSONValue encodeNode(const TipTapNode& node);

}  // namespace vevu::tiptap
