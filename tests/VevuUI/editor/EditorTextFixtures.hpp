// Building editor texts in tests: attribute sets with a block and marks.
#pragma once

#include <string>
#include <utility>

#include "richtext/AttributeKey.hpp"
#include "richtext/Attributes.hpp"

namespace vevu::fixtures {

// The attributes of a paragraph of the encoded block ("p", "h1", "i:b.o1").
inline Attributes block(const char* encoded) { return {{AttributeKey::vevuBlock, std::string(encoded)}}; }

// `attributes` with one more key.
inline Attributes with(Attributes attributes, AttributeKey key, AttributeValue value) {
    attributes.set(key, std::move(value));
    return attributes;
}

}  // namespace vevu::fixtures
