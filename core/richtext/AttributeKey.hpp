#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vevu {

// Every attribute the editor text can carry. The eleven "app.vevu.*" keys hold
// the document structure; `link` is the link target and `attachment` marks an
// embedded object the view placed on a U+FFFC (an image, say), which the
// repair pass must not treat as a stray placeholder.
enum class AttributeKey : unsigned char {
    vevuBlock,
    vevuMarker,
    vevuBold,
    vevuItalic,
    vevuUnderline,
    vevuStrike,
    vevuCode,
    vevuOtherMarks,
    vevuOpaqueInline,
    vevuOpaqueBlock,
    vevuTable,
    link,
    attachment,
};

inline constexpr std::size_t attributeKeyCount = 13;

inline constexpr std::array<AttributeKey, attributeKeyCount> allAttributeKeys = {
    AttributeKey::vevuBlock,       AttributeKey::vevuMarker,     AttributeKey::vevuBold,
    AttributeKey::vevuItalic,      AttributeKey::vevuUnderline,  AttributeKey::vevuStrike,
    AttributeKey::vevuCode,        AttributeKey::vevuOtherMarks, AttributeKey::vevuOpaqueInline,
    AttributeKey::vevuOpaqueBlock, AttributeKey::vevuTable,      AttributeKey::link,
    AttributeKey::attachment,
};

// The raw name of a key, as it is exchanged with the editor view and on the
// pasteboard: "app.vevu.block" ... "app.vevu.table", "NSLink", "NSAttachment".
[[nodiscard]] std::string_view attributeKeyName(AttributeKey key);

// The key with that exact raw name, if any.
[[nodiscard]] std::optional<AttributeKey> attributeKey(std::string_view name);

}  // namespace vevu
