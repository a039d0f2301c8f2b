/*
 * Carries the phone-code answer between JSON and a struct, where a key absent on reading is absent
 * again on writing, so a round trip adds no nulls.
 */
#include "identity/PhoneCodeRequest.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

PhoneCodeRequest PhoneCodeRequest::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<VevuAccount>("account"), in.optional<std::string>("codeBy")};
}

JSONValue PhoneCodeRequest::toJSON() const {
    return JSONObjectBuilder(2).addIfPresent("account", account).addIfPresent("codeBy", codeBy).build();
}

}  // namespace vevu
