#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/TipTapNode.hpp"

// Nodes the editor does not model ride on the editor text as JSON, beside
// the text that stands for them. These helpers write that JSON, read it back
// and say what the standing-in text must be for the node to still count as
// untouched.
namespace vevu::RichTextModel {

// The node's JSON with sorted object keys; "" when it cannot be written (a
// number JSON cannot hold), which reads back as no node.
[[nodiscard]] std::string opaqueJSON(const TipTapNode& node);

// The node stored in an opaque attribute; nothing when the text is not the
// JSON of a node.
[[nodiscard]] std::optional<TipTapNode> decodeOpaque(std::string_view json);

// The text that stands for a block node: its plain text with every line feed
// turned into a hard line break, so it stays one paragraph. May be empty.
[[nodiscard]] std::u16string blockPlaceholder(const TipTapNode& node);

// The text that stands for an inline node: its own text when it has one,
// else its plain text. May be empty.
[[nodiscard]] std::u16string inlinePlaceholder(const TipTapNode& node);

}  // namespace vevu::RichTextModel
