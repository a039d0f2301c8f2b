#include "identity/VaultRecordPage.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// What a record gives up before the page is read: its payload (left null,
// which reads as absent) and the text of its "id" (left empty, still a text,
// so the record reads exactly as before).
struct TakenParts {
    std::optional<JSONValue> payload;
    std::string id;
};

TakenParts takeParts(JSONValue& element) {
    TakenParts parts;
    JSONObject* record = element.objectValue();
    if (record == nullptr) return parts;
    if (JSONValue* payload = record->find("payload"); payload != nullptr && !payload->isNull()) {
        parts.payload = std::exchange(*payload, JSONValue());
    }
    if (JSONValue* id = record->find("id")) {
        if (std::string* text = id->stringValue()) parts.id = std::exchange(*text, std::string());
    }
    return parts;
}

}  // namespace

VaultRecordPage VaultRecordPage::fromJSON(JSONValue&& json) {
    // Each payload and id text is taken out first; the page is then read as
    // always, so it fails exactly as the other form does, and the taken
    // parts go back into their records (one record per element, in order).
    std::vector<TakenParts> taken;
    JSONObject* object = json.objectValue();
    JSONValue* list = object ? object->find("records") : nullptr;
    if (JSONArray* elements = list ? list->arrayValue() : nullptr) {
        taken.reserve(elements->size());
        for (JSONValue& element : *elements) taken.push_back(takeParts(element));
    }
    VaultRecordPage page = fromJSON(std::as_const(json));
    if (page.records) {
        for (std::size_t i = 0; i < taken.size() && i < page.records->size(); ++i) {
            VaultRecord& record = (*page.records)[i];
            if (taken[i].payload) record.payload = std::move(taken[i].payload);
            if (!taken[i].id.empty()) record.id = std::move(taken[i].id);
        }
    }
    return page;
}

}  // namespace vevu
