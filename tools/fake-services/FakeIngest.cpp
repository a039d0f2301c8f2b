// The ingest service: the mailbox of captures mailed or texted to an account,
// captures a device hands over, and nudges. Its callers carry the account's
// ingest token as their bearer token, never an identity session.
//
//   GET  /v1/status    -> {"mailbox": number of waiting items}
//   GET  /v1/pending   -> {"mailbox": [items as they were filled or posted]}
//   POST /v1/claim     {"id", "deviceId"} -> {"claimed": bool}; 404 for an id
//                      that is not waiting. The first device to claim an item
//                      holds it until it is acknowledged.
//   POST /v1/ack       {"ids": [...]} -> {"ok": true}; drops those items
//   POST /v1/messages  {"text", "channel", "clientId"?, "capturedAt"?} ->
//                      {"id"}; the item waits with "messageId" "client:<id>"
//                      (a client id posted again answers the waiting item's
//                      id and adds nothing)
//   POST /v1/nudge     {"text", "at", "channel", "to", "ingestId"?} -> {"id"}
//                      or {"ingestId", "cancel": true} -> {"ok": true}
//
// A body of the wrong shape answers 400 {"error"}.
//
// Control, under /_fake/ingest/{accountId}/:
//   POST token      -> {"ingestToken"}: a new token (the old one stops
//                      working), also set as the account's "ingestToken"
//   POST mailbox    {"items": [any JSON, ...]} -> {"count"}: items appended
//                      exactly as given, wrong types and all
//   GET  mailbox    -> {"items": [...], "claims": {id: deviceId}}
//   GET  nudges     -> {"nudges": [...]}
#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeIngestStore.hpp"
#include "FakeService.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {
namespace {

// The fields that `read` takes from a request body; a body that is not an
// object, or whose fields do not read, answers 400 naming where it went wrong.
template <class Read>
auto readFields(const JSONObject& body, Read read) {
    try {
        return read(JSONObjectReader(body));
    } catch (const JSONDecodeError& error) {
        throw FakeAnswer{FakeResponse::error(400, "The body does not read at " + error.pathText() + ".")};
    }
}

template <class Read>
auto readBody(const FakeRequest& request, Read read) {
    return readFields(request.jsonObjectBody(), read);
}

// The mailbox of the account whose ingest token the request carries; 401
// without one.
FakeMailbox& requireMailbox(const FakeRequest& request, FakeState& state) {
    auto& ingest = state.store<FakeIngestStore>(FakeIngestStore::kName);
    const auto token = request.bearerToken();
    const std::string* accountId = token ? ingest.accountForToken(*token) : nullptr;
    if (!accountId) throw FakeAnswer{FakeResponse::unauthorized()};
    return ingest.mailbox(*accountId);
}

FakeResponse postMessage(FakeRequest& request, FakeState& state) {
    FakeMailbox& mailbox = requireMailbox(request, state);
    const JSONObject body = request.jsonObjectBody();
    const auto clientId =
        readFields(body, [](const JSONObjectReader& in) { return in.optional<std::string>("clientId"); });
    const std::optional<std::string> waiting = clientId ? mailbox.itemWithClientId(*clientId) : std::nullopt;
    const std::string id = waiting.value_or(FakeState::newId("msg"));
    JSONValue item = readFields(body, [&](const JSONObjectReader& in) {
        return JSONObjectBuilder(6)
            .add("id", id)
            .add("text", in.required<std::string>("text"))
            .add("channel", in.required<std::string>("channel"))
            .add("messageId", clientId ? "client:" + *clientId : FakeState::newId("message"))
            .add("receivedAt", FakeState::nowMilliseconds())
            .addIfPresent("capturedAt", in.optional<double>("capturedAt"))
            .build();
    });
    if (waiting) return FakeResponse::json(JSONObjectBuilder(1).add("id", id).build());
    mailbox.add(std::move(item));
    state.markChanged(FakeIngestStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("id", id).build());
}

FakeResponse nudge(FakeRequest& request, FakeState& state) {
    FakeMailbox& mailbox = requireMailbox(request, state);
    const JSONObject body = request.jsonObjectBody();
    const bool cancel =
        readFields(body, [](const JSONObjectReader& in) { return in.optional<bool>("cancel").value_or(false); });
    if (cancel) {
        const auto ingestId =
            readFields(body, [](const JSONObjectReader& in) { return in.required<std::string>("ingestId"); });
        mailbox.cancelNudge(ingestId);
        state.markChanged(FakeIngestStore::kName);
        return FakeResponse::ok();
    }
    auto registered = readFields(body, [](const JSONObjectReader& in) {
        return JSONObjectBuilder(6)
            .add("id", FakeState::newId("nudge"))
            .add("text", in.required<std::string>("text"))
            .add("at", in.required<double>("at"))
            .add("channel", in.required<std::string>("channel"))
            .add("to", in.required<std::string>("to"))
            .addIfPresent("ingestId", in.optional<std::string>("ingestId"))
            .takeObject();
    });
    const std::string id = *registered.find("id")->stringValue();
    mailbox.registerNudge(std::move(registered));
    state.markChanged(FakeIngestStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("id", id).build());
}

void registerIngestService(FakeService& service) {
    service.routes.add("GET", "/v1/status", [](FakeRequest& request, FakeState& state) {
        const auto count = static_cast<std::int64_t>(requireMailbox(request, state).items().size());
        return FakeResponse::json(JSONObjectBuilder(1).add("mailbox", count).build());
    });

    service.routes.add("GET", "/v1/pending", [](FakeRequest& request, FakeState& state) {
        const FakeMailbox& mailbox = requireMailbox(request, state);
        return FakeResponse::json(JSONObjectBuilder(1).add("mailbox", JSONValue(JSONArray(mailbox.items()))).build());
    });

    service.routes.add("POST", "/v1/claim", [](FakeRequest& request, FakeState& state) {
        FakeMailbox& mailbox = requireMailbox(request, state);
        const auto [id, deviceId] = readBody(request, [](const JSONObjectReader& in) {
            return std::pair(in.required<std::string>("id"), in.required<std::string>("deviceId"));
        });
        if (!mailbox.holds(id)) return FakeResponse::error(404, "No such message.");
        const bool claimed = mailbox.claim(id, deviceId);
        state.markChanged(FakeIngestStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("claimed", claimed).build());
    });

    service.routes.add("POST", "/v1/ack", [](FakeRequest& request, FakeState& state) {
        FakeMailbox& mailbox = requireMailbox(request, state);
        const auto ids =
            readBody(request, [](const JSONObjectReader& in) { return in.required<std::vector<std::string>>("ids"); });
        if (mailbox.acknowledge(ids) > 0) state.markChanged(FakeIngestStore::kName);
        return FakeResponse::ok();
    });

    service.routes.add("POST", "/v1/messages", &postMessage);
    service.routes.add("POST", "/v1/nudge", &nudge);
}

// The account named in a control path; 404 when there is none.
const std::string& controlAccount(const FakeRequest& request, FakeState& state) {
    const FakeAccount* account = state.store<FakeAccountStore>(FakeAccountStore::kName).find(request.parameter("id"));
    if (!account) throw FakeAnswer{FakeResponse::error(404, "No such account.")};
    return account->id;
}

void registerIngestControl(FakeService& service) {
    service.control.add("POST", "/_fake/ingest/{id}/token", [](FakeRequest& request, FakeState& state) {
        auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
        const std::string& accountId = controlAccount(request, state);
        const std::string token = state.store<FakeIngestStore>(FakeIngestStore::kName).issueToken(accountId);
        accounts.find(accountId)->fields.set("ingestToken", token);
        state.markChanged(FakeAccountStore::kName);
        state.markChanged(FakeIngestStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("ingestToken", token).build());
    });

    service.control.add("POST", "/_fake/ingest/{id}/mailbox", [](FakeRequest& request, FakeState& state) {
        FakeMailbox& mailbox =
            state.store<FakeIngestStore>(FakeIngestStore::kName).mailbox(controlAccount(request, state));
        auto items =
            readBody(request, [](const JSONObjectReader& in) { return in.required<std::vector<JSONValue>>("items"); });
        for (JSONValue& item : items) mailbox.add(std::move(item));
        state.markChanged(FakeIngestStore::kName);
        const auto count = static_cast<std::int64_t>(mailbox.items().size());
        return FakeResponse::json(JSONObjectBuilder(1).add("count", count).build());
    });

    service.control.add("GET", "/_fake/ingest/{id}/mailbox", [](FakeRequest& request, FakeState& state) {
        const FakeMailbox& mailbox =
            state.store<FakeIngestStore>(FakeIngestStore::kName).mailbox(controlAccount(request, state));
        JSONObject claims;
        for (const auto& [id, device] : mailbox.claims()) claims.append(id, device);
        return FakeResponse::json(JSONObjectBuilder(2)
                                      .add("items", JSONValue(JSONArray(mailbox.items())))
                                      .add("claims", JSONValue(std::move(claims)))
                                      .build());
    });

    service.control.add("GET", "/_fake/ingest/{id}/nudges", [](FakeRequest& request, FakeState& state) {
        const FakeMailbox& mailbox =
            state.store<FakeIngestStore>(FakeIngestStore::kName).mailbox(controlAccount(request, state));
        return FakeResponse::json(JSONObjectBuilder(1).add("nudges", JSONValue(JSONArray(mailbox.nudges()))).build());
    });
}

}  // namespace

void registerIngestRoutes(FakeService& service) {
    service.state.addStore<FakeIngestStore>(FakeIngestStore::kName);
    registerIngestService(service);
    registerIngestControl(service);
}

}  // namespace vevu::fake
