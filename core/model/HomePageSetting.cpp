#include "model/HomePageSetting.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"
#include "model/UnknownKeys.hpp"

namespace vevu {

HomePageSetting HomePageSetting::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    HomePageSetting setting(in.optional<std::string>("kind"), in.optional<std::string>("brainId"));
    setting.unknown = in.unknownKeys({"kind", "brainId"});
    return setting;
}

JSONValue HomePageSetting::toJSON() const {
    return JSONObjectBuilder(2 + unknown.size())
        .addIfPresent("kind", kind)
        .addIfPresent("brainId", brainId)
        // An entry a caller put in under one of the two names would replace
        // the field in the written object; the field wins.
        .addUnknown(UnknownKeys::read(unknown, {"kind", "brainId"}))
        .build();
}

bool operator==(const HomePageSetting& a, const HomePageSetting& b) {
    return textEqual(a.kind, b.kind) && textEqual(a.brainId, b.brainId) && a.unknown == b.unknown;
}

}  // namespace vevu
