/*
 * Finds the attribute, gets a double from a JSON number or a text, then cuts it to an integer; a
 * failure at any of these stages ends in the fallback.
 */
#include "richtext/NumberAttribute.hpp"

#include <optional>

#include "model/JSONNumberText.hpp"
#include "model/NumberConversion.hpp"

namespace vevu::RichTextModel {
namespace {

std::optional<double> numberOf(const JSONValue& value) {
    if (value.isNumber()) return value.numberValue();
    if (const std::string* text = value.stringValue()) return finiteDecimalFromText(*text);
    return std::nullopt;
}

}  // namespace

std::int64_t numberAttribute(const TipTapNode& node, std::string_view key, std::int64_t fallback) {
    if (!node.attrs || !node.attrs->isObject()) return fallback;
    const JSONValue* value = node.attrs->find(key);
    if (!value) return fallback;
    const std::optional<double> number = numberOf(*value);
    if (!number) return fallback;
    // 2.9 gives 2 and -2.9 gives -2.
    return int64TowardZero(*number).value_or(fallback);
}

}  // namespace vevu::RichTextModel
