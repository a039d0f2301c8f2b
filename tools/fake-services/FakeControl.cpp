// The control interface under "/_fake/": what tests and a developer use to
// set the service up and to look inside it. Its requests are neither
// captured nor switched. Bodies and answers are JSON.
//
//   POST   /_fake/accounts                 {"email"?, "fields"?: {...}} ->
//                                          {"account": {...}, "session": token}
//   POST   /_fake/accounts/{id}/sessions   -> {"session": token}
//   GET    /_fake/requests?after=N         captured requests (FakeCapture.hpp)
//   DELETE /_fake/requests                 forgets them
//   POST   /_fake/capture                  {"enabled": bool}
//   POST   /_fake/switches                 one switch (FakeSwitches.hpp) -> {"id": n}
//   GET    /_fake/switches                 {"switches": [...]}
//   DELETE /_fake/switches                 removes every switch
//   POST   /_fake/flags                    {name: value, ...}; null removes one
//   GET    /_fake/flags                    {name: value, ...}
//   POST   /_fake/reset                    empties every store, request list,
//                                          switch and flag
//   GET    /_fake/health                   {"ok": true}
#include <charconv>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeService.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

namespace {

// Runs a body reader; a body of the wrong shape answers 400.
template <class Read>
auto reading(Read read) {
    try {
        return read();
    } catch (const JSONDecodeError& error) {
        throw FakeAnswer{FakeResponse::error(400, "The body does not read at " + error.pathText() + ".")};
    }
}

std::uint64_t afterSequence(const FakeRequest& request) {
    const auto text = request.queryItem("after");
    std::uint64_t after = 0;
    if (text && std::from_chars(text->data(), text->data() + text->size(), after).ec != std::errc()) {
        throw FakeAnswer{FakeResponse::error(400, "\"after\" is a sequence number.")};
    }
    return after;
}

void registerAccountControl(FakeService& service) {
    service.control.add("POST", "/_fake/accounts", [](FakeRequest& request, FakeState& state) {
        const JSONValue body = request.body.empty() ? JSONValue(JSONObject()) : request.jsonBody();
        auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
        const auto [email, fields] = reading([&] {
            const JSONObjectReader in(body);
            return std::pair(in.optional<std::string>("email"),
                             in.optional<JSONObject>("fields").value_or(JSONObject()));
        });
        FakeAccount& account = accounts.create(email.value_or(FakeState::newId("user") + "@example.com"), fields);
        const std::string session = accounts.openSession(account.id);
        state.markChanged(FakeAccountStore::kName);
        return FakeResponse::json(JSONObjectBuilder().add("account", account.toJSON()).add("session", session).build());
    });

    service.control.add("POST", "/_fake/accounts/{id}/sessions", [](FakeRequest& request, FakeState& state) {
        auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
        const std::string accountId = request.parameter("id");
        if (!accounts.find(accountId)) return FakeResponse::error(404, "No such account.");
        const std::string session = accounts.openSession(accountId);
        state.markChanged(FakeAccountStore::kName);
        return FakeResponse::json(JSONObjectBuilder().add("session", session).build());
    });
}

void registerCaptureControl(FakeService& service) {
    FakeCapture& capture = service.capture;
    service.control.add("GET", "/_fake/requests", [&capture](FakeRequest& request, FakeState&) {
        return FakeResponse::json(capture.list(afterSequence(request)));
    });
    service.control.add("DELETE", "/_fake/requests", [&capture](FakeRequest&, FakeState&) {
        capture.clear();
        return FakeResponse::ok();
    });
    service.control.add("POST", "/_fake/capture", [&capture](FakeRequest& request, FakeState&) {
        const JSONValue body = request.jsonBody();
        capture.setEnabled(reading([&] { return JSONObjectReader(body).required<bool>("enabled"); }));
        return FakeResponse::ok();
    });
}

void registerSwitchControl(FakeService& service) {
    FakeSwitches& switches = service.switches;
    service.control.add("POST", "/_fake/switches", [&switches](FakeRequest& request, FakeState&) {
        const std::uint64_t id = switches.add(FakeSwitch::fromJSON(request.jsonBody()));
        return FakeResponse::json(JSONObjectBuilder().add("id", static_cast<std::int64_t>(id)).build());
    });
    service.control.add("GET", "/_fake/switches",
                        [&switches](FakeRequest&, FakeState&) { return FakeResponse::json(switches.list()); });
    service.control.add("DELETE", "/_fake/switches", [&switches](FakeRequest&, FakeState&) {
        switches.clear();
        return FakeResponse::ok();
    });
}

void registerStateControl(FakeService& service) {
    service.control.add("POST", "/_fake/flags", [](FakeRequest& request, FakeState& state) {
        for (auto& [name, value] : request.jsonObjectBody()) state.setFlag(name, value);
        return FakeResponse::json(JSONValue(state.flags()));
    });
    service.control.add("GET", "/_fake/flags",
                        [](FakeRequest&, FakeState& state) { return FakeResponse::json(JSONValue(state.flags())); });
    service.control.add("POST", "/_fake/reset", [&service](FakeRequest&, FakeState& state) {
        state.reset();
        service.capture.clear();
        service.switches.clear();
        return FakeResponse::ok();
    });
    service.control.add("GET", "/_fake/health", [](FakeRequest&, FakeState&) { return FakeResponse::ok(); });
}

}  // namespace

void registerControlRoutes(FakeService& service) {
    registerAccountControl(service);
    registerCaptureControl(service);
    registerSwitchControl(service);
    registerStateControl(service);
}

}  // namespace vevu::fake
