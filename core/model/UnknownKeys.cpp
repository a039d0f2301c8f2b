/*
 * Separates the members of a JSON object that a record does not claim, and merges such members
 * into another object by key.
 */
#include "model/UnknownKeys.hpp"

#include "model/TextEquality.hpp"

namespace vevu::UnknownKeys {

JSONObject read(const JSONObject& object, std::span<const std::string_view> ownKeys) {
    JSONObject unknown;
    for (const auto& [key, value] : object) {
        // With no ownKeys this stays false throughout, so the whole object is copied.
        bool own = false;
        for (std::string_view ownKey : ownKeys) {
            if (textEqual(key, ownKey)) {
                own = true;
                break;
            }
        }
        if (!own) unknown.append(key, value);
    }
    return unknown;
}

void write(const JSONObject& unknown, JSONObject& to) {
    for (const auto& [key, value] : unknown) to.set(key, value);
}

}  // namespace vevu::UnknownKeys
