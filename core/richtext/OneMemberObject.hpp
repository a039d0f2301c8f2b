// The small JSON objects of an imported document: marks and attributes.
#pragma once

#include <string>
#include <utility>

#include "model/JSONValue.hpp"

namespace vevu {

// The object {key: value}, built by appending: a braced list would copy its
// member and look the key up first, for each of the many nodes an import
// makes.
[[nodiscard]] inline JSONValue oneMemberObject(std::string key, JSONValue value) {
    JSONObject object;
    object.reserve(1);
    object.append(std::move(key), std::move(value));
    return JSONValue(std::move(object));
}

}  // namespace vevu
