/*
 * Converts a wrapped brain key to and from JSON and compares two of them. No cryptography happens
 * here, and the version, scheme, base64 and lengths are not checked, so a value that decodes may
 * still fail to unwrap.
 */
#include "crypto/BrainKeyWrap.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

BrainKeyWrap BrainKeyWrap::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Fields are read in the order written, so when several are bad the first in this order is the
    // one reported.
    return BrainKeyWrap{
        .v = in.required<std::int64_t>("v"),
        .alg = in.required<std::string>("alg"),
        .epk = in.required<JSONObject>("epk"),
        .iv = in.required<std::string>("iv"),
        .data = in.required<std::string>("data"),
    };
}

JSONValue BrainKeyWrap::toJSON() const {
    return JSONObjectBuilder(5).add("v", v).add("alg", alg).add("epk", epk).add("iv", iv).add("data", data).build();
}

bool operator==(const BrainKeyWrap& a, const BrainKeyWrap& b) {
    return a.v == b.v && textEqual(a.alg, b.alg) && a.epk == b.epk && textEqual(a.iv, b.iv) &&
           textEqual(a.data, b.data);
}

}  // namespace vevu
