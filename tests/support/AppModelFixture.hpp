// An app model for tests and everything it is built around: the model
// runtime (manual main executor, fake clock), settings in memory, the fake
// notification centre with the app's scheduler and reminder centre over it,
// the fake key store, listener queue and hand-off, transcriber and player,
// the fake shell and passkey prompt, microphone and file intake, and a data folder of the test's own. The identity client points at `endpoints` (the local set unless the
// test passes the fake service's): building the model calls no service.
//
//     fixtures::AppModelParts parts;
//     auto model = parts.makeModel();
//     model->windowNoteId.set("note-1");
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/AppServices.hpp"
#include "Vevu/model/ports/LocalVaultRecords.hpp"
#include "Vevu/model/vault/VaultSaveQueue.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/http/HttpTransport.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeFileIntake.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeListenerHandOff.hpp"
#include "support/FakeListenerQueue.hpp"
#include "support/FakeMediaPorts.hpp"
#include "support/FakeMicCapture.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakePasskeySignIn.hpp"
#include "support/FakeShell.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/ModelRuntime.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

class AppModelParts {
public:
    // 09:00 on 16 December 2026 in New York.
    static constexpr double startMs = localMs(2026, 12, 16, 9, 0, -5);

    ModelRuntime rt;
    TempFolder data{"vevu-model"};
    MemorySettingsStore settings;
    FakeNotificationCenter notifications{rt.main.port()};
    double wallMs = startMs;
    LocalReminderScheduler scheduler{notifications, settings, rt.main.port(), [this] { return wallMs; },
                                     [] { return newYork(); }};
    LocalReminderCenter reminders{notifications, settings, scheduler, rt.main.port()};
    std::shared_ptr<const http::HttpTransport> transport = std::make_shared<http::HttpTransport>();
    FakeShell shell{rt.main.port()};

    // The services of one model; the key store is a FakeKeyStore, the local
    // vault a MemoryVaultRecords unless the test gives one.
    [[nodiscard]] AppServices services(IdentityEndpoints endpoints = IdentityEndpoints::local(),
                                       std::unique_ptr<LocalVaultRecords> local = nullptr) {
        if (!local) local = std::make_unique<MemoryVaultRecords>(data.path());
        return AppServices{rt.runtime,
                           settings,
                           makeIdentityClient(std::move(endpoints), transport),
                           std::make_unique<FakeKeyStore>(),
                           std::move(local),
                           scheduler,
                           reminders,
                           std::make_unique<FakeListenerQueue>(),
                           std::make_unique<FakeRecordingTranscriber>(),
                           std::make_unique<FakeAttachmentPlayer>(),
                           std::make_unique<FakeListenerHandOff>(rt.clock),
                           nullptr,
                           &shell,
                           std::make_unique<FakePasskeySignIn>(),
                           std::make_unique<FakeMicCapture>(rt.clock, data.path() / "Recordings"),
                           std::make_unique<FakeFileIntake>()};
    }

    [[nodiscard]] std::unique_ptr<AppModel> makeModel(IdentityEndpoints endpoints = IdentityEndpoints::local()) {
        return std::make_unique<AppModel>(services(std::move(endpoints)));
    }
    // A model over this local vault (the real store, say).
    [[nodiscard]] std::unique_ptr<AppModel> makeModel(std::unique_ptr<LocalVaultRecords> local) {
        return std::make_unique<AppModel>(services(IdentityEndpoints::local(), std::move(local)));
    }

    // The in-memory port of a model made here, once every save the model
    // handed over has reached it.
    [[nodiscard]] static MemoryVaultRecords& vaultRecords(AppModel& model) {
        auto& saves = static_cast<VaultSaveQueue&>(*model.local);
        saves.handedOver();
        return static_cast<MemoryVaultRecords&>(saves.store());
    }
};

}  // namespace vevu::fixtures
