/*
 * Translates attribute keys to their raw names and back through one table, so the two directions
 * cannot disagree.
 */
#include "richtext/AttributeKey.hpp"

namespace vevu {
namespace {

// Indexed by the enumeration's value.
constexpr std::array<std::string_view, attributeKeyCount> keyNames = {
    "app.vevu.block",  "app.vevu.marker", "app.vevu.bold",       "app.vevu.italic",       "app.vevu.underline",
    "app.vevu.strike", "app.vevu.code",   "app.vevu.otherMarks", "app.vevu.opaqueInline", "app.vevu.opaqueBlock",
    "app.vevu.table",  "NSLink",          "NSAttachment",
};

}  // namespace

// The value indexes the table unchecked, so a new key needs its name at the same position.
std::string_view attributeKeyName(AttributeKey key) { return keyNames[static_cast<std::size_t>(key)]; }

// Names are compared exactly, case included; an unknown name gives nothing.
std::optional<AttributeKey> attributeKey(std::string_view name) {
    for (const AttributeKey key : allAttributeKeys) {
        if (attributeKeyName(key) == name) return key;
    }
    return std::nullopt;
}

}  // namespace vevu
