#include "richtext/NumberAttribute.hpp"

#include <charconv>
#include <optional>
#include <system_error>

#include "model/NumberConversion.hpp"

namespace vevu::RichTextModel {
namespace {

// A decimal number filling the whole text. std::from_chars is locale-free
// and takes no white space or hexadecimal in this format; it does not take a
// leading "+", which a decimal number may carry, so that is stepped over.
std::optional<double> decimalNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> numberOf(const JSONValue& value) {
    if (value.isNumber()) return value.numberValue();
    if (const std::string* text = value.stringValue()) return decimalNumber(*text);
    return std::nullopt;
}

}  // namespace

std::int64_t numberAttribute(const TipTapNode& node, std::string_view key, std::int64_t fallback) {
    if (!node.attrs || !node.attrs->isObject()) return fallback;
    const JSONValue* value = node.attrs->find(key);
    if (!value) return fallback;
    const std::optional<double> number = numberOf(*value);
    if (!number) return fallback;
    return int64TowardZero(*number).value_or(fallback);
}

}  // namespace vevu::RichTextModel
