#include "FakeAreas.hpp"

#include "FakeService.hpp"

namespace vevu::fake {

void registerAreas(FakeService& service) {
    registerControlRoutes(service);
    // The accounts come first: every other area finds its caller there.
    registerAccountRoutes(service);
    registerIngestRoutes(service);
    registerBlobRoutes(service);
    // Records read the sizes of the blobs the blob area holds.
    registerRecordRoutes(service);
    registerSignInRoutes(service);
    registerPasskeyRoutes(service);
    registerOnboardingRoutes(service);
    registerMCPRoutes(service);
    registerSharedBrainRoutes(service);
    // Writes and the key roll work on the shared brains' store.
    registerSharedBrainWriteRoutes(service);
    registerSharedBrainRollRoutes(service);
    registerShareRoutes(service);
}

}  // namespace vevu::fake
