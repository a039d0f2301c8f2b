// Everything one running fake service holds: its state, routes, captured
// requests and switches. Areas add themselves in registerAreas (FakeAreas.cpp).
#pragma once

#include <filesystem>
#include <optional>

#include "FakeCapture.hpp"
#include "FakeRouter.hpp"
#include "FakeState.hpp"
#include "FakeSwitches.hpp"

namespace vevu::fake {

struct FakeService {
    explicit FakeService(std::optional<std::filesystem::path> stateFolder) : state(std::move(stateFolder)) {}

    FakeState state;
    // The service's own paths ("/v1/..."): captured, switches act on them.
    FakeRouter routes;
    // The control interface ("/_fake/..."): neither captured nor switched.
    FakeRouter control;
    FakeCapture capture;
    FakeSwitches switches;
};

// The path prefix of the control interface.
inline constexpr std::string_view kControlPrefix = "/_fake/";

// A handler of a route that works on one area's store, for routes.add:
//
//     service.routes.add("GET", "/v1/sync/blobs", withStore(blobs, &listBlobs));
template <class Store>
FakeHandler withStore(Store& store, FakeResponse (*route)(FakeRequest&, FakeState&, Store&)) {
    return [&store, route](FakeRequest& request, FakeState& state) { return route(request, state, store); };
}

// Registers every area's store and routes, and the control interface.
void registerAreas(FakeService& service);

}  // namespace vevu::fake
