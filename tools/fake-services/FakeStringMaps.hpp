// Text-to-text maps of the stores (tokens to accounts, ...) in their saved
// form: a JSON object of strings.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

using FakeStringMap = std::map<std::string, std::string, std::less<>>;

[[nodiscard]] inline JSONValue stringMapJSON(const FakeStringMap& map) {
    JSONObject object;
    object.reserve(map.size());
    for (const auto& [key, value] : map) object.append(key, value);
    return JSONValue(std::move(object));
}

// Adds the saved map under `key` to `into`; throws JSONDecodeError when it
// does not read.
inline void loadStringMap(const JSONObjectReader& in, std::string_view key, FakeStringMap& into) {
    for (auto& [name, value] : in.required<std::map<std::string, std::string>>(key)) into.emplace(name, value);
}

}  // namespace vevu::fake
