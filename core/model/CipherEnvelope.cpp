#include "model/CipherEnvelope.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// The text under the key, moved out of the object; whatever is not a text
// there fails as the reader fails it.
std::string takeRequiredText(const JSONObjectReader& in, JSONObject& object, std::string_view key) {
    JSONValue* value = object.find(key);
    std::string* text = value ? value->stringValue() : nullptr;
    if (!text) return in.required<std::string>(key);
    return std::move(*text);
}

}  // namespace

CipherEnvelope CipherEnvelope::fromJSON(JSONValue&& json) {
    const JSONObjectReader in(json);
    JSONObject& object = *json.objectValue();
    CipherEnvelope envelope;
    envelope.v = in.required<std::int64_t>("v");
    envelope.iv = takeRequiredText(in, object, "iv");
    envelope.data = takeRequiredText(in, object, "data");
    return envelope;
}

CipherEnvelope CipherEnvelope::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    CipherEnvelope envelope;
    envelope.v = in.required<std::int64_t>("v");
    envelope.iv = in.required<std::string>("iv");
    envelope.data = in.required<std::string>("data");
    return envelope;
}

JSONValue CipherEnvelope::toJSON() const {
    return JSONObjectBuilder(3).add("v", v).add("iv", iv).add("data", data).build();
}

bool operator==(const CipherEnvelope& a, const CipherEnvelope& b) {
    return a.v == b.v && textEqual(a.iv, b.iv) && textEqual(a.data, b.data);
}

}  // namespace vevu
