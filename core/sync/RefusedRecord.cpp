/*
 * Decides whether a refused row stays held back, and reads and writes the refusal as JSON.
 */
#include "sync/RefusedRecord.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

bool RefusedRecord::holds(const std::optional<std::string>& rowHash, double now,
                          const std::string& sendingBuild) const {
    if (!rowHash || *rowHash != hash) return false;
    if (sendingBuild != build) return false;
    // Strictly less: refused at 1000, the row is held at 86400999 and free at 86401000. A clock
    // set back gives a negative difference, which still holds it.
    return now - at < retryAfter;
}

RefusedRecord RefusedRecord::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return RefusedRecord{in.required<std::string>("hash"), in.required<double>("at"),
                         in.required<std::string>("build")};
}

JSONValue RefusedRecord::toJSON() const {
    return JSONObjectBuilder(3).add("hash", hash).add("at", at).add("build", build).build();
}

}  // namespace vevu
