// The onboarding area: first-run progress events, kept as they came.
//
//   POST /v1/onboarding/step  {"step", "platform", "flowId", "saveMethod"?, "attempt"?}
//                             -> {"ok": true}; no session needed, and a session sent
//                             is not looked at
//
// Control: GET /_fake/onboarding -> {"events": [...]}, oldest first.
#include <vector>

#include "FakeAreas.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeStore.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

namespace {

class FakeOnboardingStore : public FakeStore {
public:
    static constexpr const char* kName = "onboarding";

    void add(JSONValue event) { events_.push_back(std::move(event)); }
    [[nodiscard]] const std::vector<JSONValue>& events() const noexcept { return events_; }

    [[nodiscard]] JSONValue save() const override { return JSONObjectBuilder(1).add("events", events_).build(); }
    void load(const JSONValue& saved) override {
        events_ = JSONObjectReader(saved).required<std::vector<JSONValue>>("events");
    }
    void reset() override { events_.clear(); }

private:
    std::vector<JSONValue> events_;
};

FakeResponse recordStep(FakeRequest& request, FakeState& state, FakeOnboardingStore& onboarding) {
    JSONObject body = request.jsonObjectBody();
    for (const char* key : {"step", "platform", "flowId"}) (void)member<std::string>(body, key);
    (void)optionalMember<std::string>(body, "saveMethod");
    (void)optionalMember<std::int64_t>(body, "attempt");
    onboarding.add(JSONValue(std::move(body)));
    state.markChanged(FakeOnboardingStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
}

}  // namespace

void registerOnboardingRoutes(FakeService& service) {
    auto& onboarding = service.state.addStore<FakeOnboardingStore>(FakeOnboardingStore::kName);
    service.routes.add("POST", "/v1/onboarding/step", withStore(onboarding, &recordStep));
    service.control.add("GET", "/_fake/onboarding", [&onboarding](FakeRequest&, FakeState&) {
        return FakeResponse::json(JSONObjectBuilder(1).add("events", onboarding.events()).build());
    });
}

}  // namespace vevu::fake
