#include "identity/VaultRecordPage.hpp"

#include "model/JSONObjectReader.hpp"

namespace vevu {

VaultRecordPage VaultRecordPage::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {
        .legacy = in.optional<bool>("legacy"),
        .head = in.optional<std::int64_t>("head"),
        .revision = in.optional<std::int64_t>("revision"),
        .cursor = in.optional<std::string>("cursor"),
        .conflict = in.optional<bool>("conflict"),
        .error = in.optional<std::string>("error"),
        .records = in.optional<std::vector<VaultRecord>>("records"),
    };
}

}  // namespace vevu
