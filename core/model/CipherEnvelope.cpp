#include "model/CipherEnvelope.hpp"

#include <optional>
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

// The same for a text the envelope shares: a payload the value holds is
// handed over as it is, a plain string moved into a payload of its own.
SharedText takeRequiredSharedText(const JSONObjectReader& in, JSONObject& object, std::string_view key) {
    if (JSONValue* value = object.find(key)) {
        if (std::optional<SharedText> taken = value->takeSharedString()) return std::move(*taken);
    }
    return in.required<SharedText>(key);
}

}  // namespace

CipherEnvelope CipherEnvelope::fromJSON(JSONValue&& json) {
    const JSONObjectReader in(json);
    JSONObject& object = *json.objectValue();
    CipherEnvelope envelope;
    envelope.v = in.required<std::int64_t>("v");
    envelope.iv = takeRequiredText(in, object, "iv");
    envelope.data = takeRequiredSharedText(in, object, "data");
    return envelope;
}

CipherEnvelope CipherEnvelope::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    CipherEnvelope envelope;
    envelope.v = in.required<std::int64_t>("v");
    envelope.iv = in.required<std::string>("iv");
    envelope.data = in.required<SharedText>("data");
    return envelope;
}

JSONValue CipherEnvelope::toJSON() const {
    return JSONObjectBuilder(3).add("v", v).add("iv", iv).add("data", data).build();
}

bool operator==(const CipherEnvelope& a, const CipherEnvelope& b) {
    return a.v == b.v && textEqual(a.iv, b.iv) &&
           (a.data.sharesPayloadWith(b.data) || textEqual(a.data.str(), b.data.str()));
}

}  // namespace vevu
