/*
 * Looks up fields of one JSON object without copying it; the reader keeps a pointer, so the object
 * must outlive it.
 */
#include "model/JSONObjectReader.hpp"

#include "model/NumberConversion.hpp"
#include "model/UnknownKeys.hpp"

namespace vevu {

JSONObjectReader::JSONObjectReader(const JSONValue& json) : object_(json.objectValue()) {
    if (!object_) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});
}

bool JSONObjectReader::hasValue(std::string_view key) const {
    const JSONValue* json = value(key);
    return json && !json->isNull();
}

std::optional<std::int64_t> JSONObjectReader::int64TowardZero(std::string_view key) const {
    const JSONValue* json = value(key);
    // numberValue also reads numeric strings, so without the isNumber test the text "3" would pass
    // as 3 here.
    if (!json || !json->isNumber()) return std::nullopt;
    return vevu::int64TowardZero(*json->numberValue());
}

JSONObject JSONObjectReader::unknownKeys(std::initializer_list<std::string_view> known) const {
    return UnknownKeys::read(*object_, known);
}

}  // namespace vevu
