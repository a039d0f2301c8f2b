// The account area of the identity service: who the bearer session belongs
// to, and ending that session.
#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeService.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

void registerAccountRoutes(FakeService& service) {
    auto& accounts = service.state.addStore<FakeAccountStore>(FakeAccountStore::kName);

    service.routes.add("GET", "/v1/me", [](FakeRequest& request, FakeState& state) {
        const FakeAccount& account = requireAccount(request, state);
        return FakeResponse::json(JSONObjectBuilder().add("account", account.toJSON()).build());
    });

    service.routes.add("POST", "/v1/logout", [&accounts](FakeRequest& request, FakeState& state) {
        requireAccount(request, state);
        accounts.endSession(*request.bearerToken());
        state.markChanged(FakeAccountStore::kName);
        return FakeResponse::json(JSONObjectBuilder().add("ok", true).build());
    });
}

}  // namespace vevu::fake
