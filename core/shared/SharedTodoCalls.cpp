#include "shared/SharedTodoCalls.hpp"

#include <string>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "shared/SharedBrainCalls.hpp"

namespace vevu {

namespace {

// Every member optional; a member of the wrong type fails the answer.
struct PutVerdictBody {
    std::optional<bool> ok;
    std::optional<std::int64_t> revision;
    std::optional<bool> conflict;
    std::optional<bool> legacy;
    std::optional<std::int64_t> keyEpoch;

    static PutVerdictBody fromJSON(const JSONValue& json) {
        const JSONObjectReader in(json);
        return {in.optional<bool>("ok"), in.optional<std::int64_t>("revision"), in.optional<bool>("conflict"),
                in.optional<bool>("legacy"), in.optional<std::int64_t>("keyEpoch")};
    }
};

}  // namespace

SharedTodoWrites::PutAnswer putSharedBrainRecords(IdentityClient& client, std::string_view id,
                                                  std::int64_t baseRevision, std::int64_t keyEpoch,
                                                  const std::vector<JSONObject>& records, std::stop_token stop) {
    using SharedTodoWrites::PutAnswer;
    JSONArray sent;
    sent.reserve(records.size());
    // Copied rather than moved: the push still needs the same records to merge into its rows once
    // the put is taken.
    for (const JSONObject& record : records) sent.emplace_back(record);
    const JSONValue body = JSONObjectBuilder(3)
                               .add("baseRevision", baseRevision)
                               .add("keyEpoch", keyEpoch)
                               .add("records", JSONValue(std::move(sent)))
                               .build();
    const std::string answer =
        client.send("PUT", sharedBrainPath(id, "/records"), toJSONText(body), true, true, std::move(stop));
    const auto verdict = IdentityClient::decodeAnswer<PutVerdictBody>(answer);
    // An unset optional never equals true, so a missing member simply fails its test. An "ok"
    // without a "revision" falls through: {"ok": true, "keyEpoch": 4} ends as epoch.
    if (verdict.ok == true && verdict.revision) return PutAnswer::ok(*verdict.revision);
    if (verdict.legacy == true) return PutAnswer::legacy();
    if (verdict.conflict == true) return PutAnswer::conflict();
    if (verdict.keyEpoch) return PutAnswer::epoch();
    throw IdentityClientError::unreadableAnswer();
}

bool markSharedBrainSeen(IdentityClient& client, std::string_view id, std::int64_t revision, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(1).add("revision", revision).build();
    const std::string answer =
        client.send("POST", sharedBrainPath(id, "/seen"), toJSONText(body), true, false, std::move(stop));
    const auto json = JSONValue::tryParse(answer);
    // Points into `json`, which has to stay alive until the return below.
    const JSONValue* unread = json ? json->find("unread") : nullptr;
    return unread && unread->boolValue() == true;
}

}  // namespace vevu
