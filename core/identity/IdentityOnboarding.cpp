// The first-run flow's progress events. They are never authorised, so that
// an event says nothing of who is signed in.
#include "identity/IdentityClient.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

namespace {

constexpr std::string_view kOnboardingPath = "/v1/onboarding/step";

// The answer: any object, with an "ok" flag that is not looked at.
struct OnboardingAnswer {
    std::optional<bool> ok;

    static OnboardingAnswer fromJSON(const JSONValue& json) { return {JSONObjectReader(json).optional<bool>("ok")}; }
};

}  // namespace

void IdentityClient::sendOnboardingStep(const OnboardingEvent& event, std::stop_token stop) {
    (void)sendDecoded<OnboardingAnswer>("POST", kOnboardingPath, event, false, std::move(stop));
}

}  // namespace vevu
