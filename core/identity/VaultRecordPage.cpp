#include "identity/VaultRecordPage.hpp"

#include <utility>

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

VaultRecordPage VaultRecordPage::fromJSON(JSONValue&& json) {
    // Each payload is taken out first, leaving a null that reads as absent;
    // the page is then read as always, so it fails exactly as the other form
    // does, and the payloads go back into their records (one record per
    // element, in order).
    std::vector<std::optional<JSONValue>> payloads;
    JSONObject* object = json.objectValue();
    JSONValue* list = object ? object->find("records") : nullptr;
    if (JSONArray* elements = list ? list->arrayValue() : nullptr) {
        payloads.resize(elements->size());
        for (std::size_t i = 0; i < elements->size(); ++i) {
            JSONObject* record = (*elements)[i].objectValue();
            JSONValue* payload = record ? record->find("payload") : nullptr;
            if (payload != nullptr && !payload->isNull()) payloads[i] = std::exchange(*payload, JSONValue());
        }
    }
    VaultRecordPage page = fromJSON(std::as_const(json));
    if (page.records) {
        for (std::size_t i = 0; i < payloads.size() && i < page.records->size(); ++i) {
            if (payloads[i]) (*page.records)[i].payload = std::move(payloads[i]);
        }
    }
    return page;
}

}  // namespace vevu
