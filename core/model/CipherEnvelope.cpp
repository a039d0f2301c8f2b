#include "model/CipherEnvelope.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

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
