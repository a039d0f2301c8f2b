// One registration function per area of the fake service, each in its own
// file (FakeAccounts.cpp, ...). An area adds its store to service.state and
// its routes to service.routes; control routes of its own (an outbox to
// read, a mailbox to fill) go to service.control under "/_fake/<area>/".
#pragma once

namespace vevu::fake {

struct FakeService;

void registerControlRoutes(FakeService& service);
void registerAccountRoutes(FakeService& service);
void registerIngestRoutes(FakeService& service);
void registerBlobRoutes(FakeService& service);
void registerRecordRoutes(FakeService& service);
void registerSignInRoutes(FakeService& service);
void registerPasskeyRoutes(FakeService& service);
void registerOnboardingRoutes(FakeService& service);
void registerMCPRoutes(FakeService& service);
void registerSharedBrainRoutes(FakeService& service);
void registerSharedBrainWriteRoutes(FakeService& service);
void registerSharedBrainRollRoutes(FakeService& service);
void registerShareRoutes(FakeService& service);

}  // namespace vevu::fake
